// The dialog plug-in: native message dialogs for the program (its service) and for pages (the
// commands "message", "confirm" and "ask").
#include <memory>

#include "gtk/dialog.hpp"
#include "gtk/plugins/dialog_payload.hpp"
#include "shell/app.hpp"
#include "shell/dialog.hpp"
#include "shell/plugin.hpp"

namespace shell {

namespace {

class DialogPlugin final : public Plugin {
 public:
  std::string name() const override { return "dialog"; }

  bool handle_command(CommandRequest& request) override {
    const auto buttons = detail::dialog_command_buttons(request.command);
    if (!buttons) return false;
    auto dialog = detail::dialog_request_from_payload(request.command, *buttons, request.payload);
    if (!dialog) {
      reply_command_error(request, dialog.error().message);
      return true;
    }
    // The dialog belongs to the page's window; the page gets its answer when it closes, and
    // the event loop goes on meanwhile.
    if (auto window = webview_parent_window(request.webview)) dialog->parent = *window;
    auto pending = std::make_shared<CommandRequest>(std::move(request));
    request.reply = nullptr;  // answered later, through `pending` only
    detail::show_dialog(std::move(dialog).value(),
                        [pending](bool answer) { reply_command_ok(*pending, answer); });
    return true;
  }
};

}  // namespace

PluginPtr init_dialog_plugin() {
  return std::make_shared<DialogPlugin>();
}

Result<DialogService> get_dialog_service(const ApplicationHandle& app) {
  if (!std::dynamic_pointer_cast<DialogPlugin>(find_plugin(app, "dialog")))
    return make_error("the dialog plug-in is not registered");
  return DialogService(app);
}

}  // namespace shell
