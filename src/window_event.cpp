#include "window_event.hpp"

#include "main_window.hpp"
#include "shell/dialog.hpp"
#include "shell/failure.hpp"
#include "shell/tray.hpp"
#include "shell/window.hpp"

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

  // Keep the game running in the tray instead; a failed hide leaves the window as it is. Hidden
  // only where a notification area shows the icon that brings it back: otherwise minimized, so
  // the desktop's own ways bring it back.
  shell::cancel_close_request(notice.close);
  const auto main = find_main_window(app);
  if (!main) return;
  if (shell::tray_icon_shown(app))
    (void)shell::hide_window(*main);
  else
    (void)shell::minimize_window(*main);
}

}  // namespace quellbrand
