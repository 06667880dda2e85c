// Window operations and window events.
#pragma once

#include <memory>
#include <string>

#include "shell/config.hpp"
#include "shell/handles.hpp"
#include "shell/result.hpp"

namespace shell {

// Kind codes of window events.
enum class WindowEventKind {
  DragEnter = 0,
  DragOver = 1,
  DragDrop = 2,
  DragLeave = 3,
  Resized = 4,
  Moved = 5,
  CloseRequested = 6,
  Destroyed = 7,
  Focused = 8,
  ScaleFactorChanged = 9,
  ThemeChanged = 11,
};

// The handle through which a requested close is cancelled.
class CloseRequest {
 public:
  CloseRequest() : cancelled_(std::make_shared<bool>(false)) {}
  void cancel() { *cancelled_ = true; }
  bool cancelled() const { return *cancelled_; }

 private:
  std::shared_ptr<bool> cancelled_;
};
inline void cancel_close_request(CloseRequest& request) {
  request.cancel();
}

struct WindowNotice {
  explicit WindowNotice(WindowEventKind kind) : kind(kind) {}
  WindowEventKind kind;
  CloseRequest close;          // meaningful for CloseRequested
  int x = 0, y = 0;            // Moved
  int width = 0, height = 0;   // Resized
  bool focused = false;        // Focused
  double scale_factor = 1.0;   // ScaleFactorChanged
  Theme theme = Theme::Light;  // ThemeChanged
};

std::string window_label(const WindowHandle& window);
ApplicationHandle window_app(const WindowHandle& window);

Result<bool> window_is_maximizable(const WindowHandle& window);
Result<bool> window_is_fullscreen(const WindowHandle& window);
Result<bool> window_is_maximized(const WindowHandle& window);
Result<bool> window_is_visible(const WindowHandle& window);
Result<std::string> window_title(const WindowHandle& window);
Result<void> set_window_title(const WindowHandle& window, std::string title);
Result<void> show_window(const WindowHandle& window);
Result<void> hide_window(const WindowHandle& window);
// Minimizes (iconifies) the window, shown again first if it was hidden: it stays in the window
// manager's list, from which the desktop brings it back.
Result<void> minimize_window(const WindowHandle& window);
Result<void> focus_window(const WindowHandle& window);
Result<void> set_window_fullscreen(const WindowHandle& window, bool on);

}  // namespace shell
