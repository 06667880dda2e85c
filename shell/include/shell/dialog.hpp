// Native message dialogs: the dialog plug-in's service of an application.
#pragma once

#include <optional>
#include <string>

#include "shell/handles.hpp"
#include "shell/result.hpp"

namespace shell {

enum class MessageKind { Info, Warning, Error };

// The buttons of a message dialog; the first one answers true and is the default (Enter).
enum class MessageButtons { Ok, OkCancel, YesNo };

struct MessageBoxRequest {
  std::string title;
  std::string message;  // plain text, never markup
  MessageKind kind = MessageKind::Info;
  MessageButtons buttons = MessageButtons::OkCancel;
  std::string ok_label;      // empty: the toolkit's own "OK" (or "Yes")
  std::string cancel_label;  // empty: the toolkit's own "Cancel" (or "No")
  // The window the dialog belongs to (kept above it, modal to it); none for a free dialog.
  std::optional<WindowHandle> parent;
};

// The dialog plug-in's service of one application.
class DialogService {
 public:
  explicit DialogService(ApplicationHandle app) : app_(app) {}
  ApplicationHandle app() const { return app_; }

 private:
  ApplicationHandle app_;
};

// The service of the application's dialog plug-in; an error when none is registered.
Result<DialogService> get_dialog_service(const ApplicationHandle& app);

// Shows the dialog and waits for the answer; the event loop keeps running meanwhile (nested).
// True when the first button was chosen; false for the second one, Escape, the close box, or a
// dialog that cannot be shown. Main thread only: elsewhere the dialog cannot be shown.
bool show_dialog_and_wait(const DialogService& service, MessageBoxRequest request);

}  // namespace shell
