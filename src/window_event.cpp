#include "window_event.hpp"

#include "main_window.hpp"
#include "shell/dialog.hpp"
#include "shell/failure.hpp"

namespace quellbrand {

namespace {

shell::MessageBoxRequest close_confirmation() {
  shell::MessageBoxRequest request;
  request.message = "确认要关闭该游戏吗?";
  request.title = "请确认";
  request.ok_label = "关闭游戏";
  request.cancel_label = "最小化到系统托盘";
  return request;  // information kind, no parent window
}

}  // namespace

void handle_window_event(const shell::WindowHandle& window, shell::WindowNotice& notice) {
  // Any window's close request is confirmed; every other event is left alone.
  if (notice.kind != shell::WindowEventKind::CloseRequested) return;

  const shell::ApplicationHandle app = shell::window_app(window);
  (void)main_webview(app);  // the game must still be there before the player is asked
  const auto dialogs = shell::get_dialog_service(app);
  if (!dialogs) shell::fail(dialogs.error().message);

  if (shell::show_dialog_and_wait(*dialogs, close_confirmation())) return;  // the shell closes it

  // Keep the game running in the tray instead; a failed hide leaves the window as it is.
  shell::cancel_close_request(notice.close);
  if (const auto main = find_main_window(app)) (void)shell::hide_window(*main);
}

}  // namespace quellbrand
