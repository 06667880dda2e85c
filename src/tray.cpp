#include "tray.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "main_window.hpp"
#include "maker_site.hpp"
#include "page_scripts.hpp"
#include "shell/failure.hpp"
#include "shell/process.hpp"
#include "shell/window.hpp"
#include "text.hpp"

namespace quellbrand {

namespace {

// Whether the web view's audio is muted by this program; flipped only by toggle_mute.
std::atomic<bool> muted{false};

void enter_full_screen(const shell::ApplicationHandle& app) {
  const shell::WindowHandle window = main_window(app);
  const auto maximizable = shell::window_is_maximizable(window);
  if (!maximizable || !*maximizable) return;
  if (auto r = shell::set_window_fullscreen(window, true); !r)
    shell::fail("cannot make the window full screen: " + r.error().message);
}

void reload_game(const shell::ApplicationHandle& app) {
  if (auto r = shell::run_page_script(main_webview(app), kReloadScript); !r)
    shell::fail("cannot reload the game page: " + r.error().message);
}

void switch_mute(const shell::ApplicationHandle& app) {
  // A request that does not reach the web view leaves the audio as it was.
  (void)shell::run_on_platform_webview(main_webview(app), toggle_mute);
}

void quit(const shell::ApplicationHandle& app) {
  if (shell::request_app_exit(app, 0)) return;
  // No event loop to end: end the process here, with the same status.
  std::fflush(nullptr);
  std::exit(0);
}

void open_in_browser(const std::string& address) {
  if (auto r = shell::open_address(address); !r) shell::fail(r.error().message);
}

void open_official_website(const shell::ApplicationHandle& app) {
  open_in_browser(official_website_url(app));
}

void open_contact_page(const shell::ApplicationHandle&) {
  open_in_browser(maker_site_address("/service/"));
}

// The items set-up creates, in the order it creates them, with the command each one runs. The
// two address items are made but not offered in the menu: it shows the game's four commands.
struct TrayItem {
  const char* id;
  const char* label;
  bool check;
  bool in_menu;
  void (*run)(const shell::ApplicationHandle&);
};
constexpr TrayItem kTrayItems[] = {
    {"full_screen", "全屏模式", false, true, enter_full_screen},
    {"mute", "静音模式", true, true, switch_mute},
    {"refresh", "刷新", false, true, reload_game},
    {"official_website", "游戏官网", false, false, open_official_website},
    {"contact_us", "客服中心", false, false, open_contact_page},
    {"quit", "退出", false, true, quit},
};

shell::Result<shell::MenuItem> new_tray_item(const shell::ApplicationHandle& app,
                                             const TrayItem& item) {
  if (!item.check) return shell::new_menu_item(app, item.id, item.label, true, std::nullopt);
  auto check = shell::new_check_menu_item(app, item.id, item.label, true, false, std::nullopt);
  if (!check) return check.error();
  return shell::MenuItem(std::move(check).value());
}

}  // namespace

shell::Result<void> app_setup(const shell::ApplicationHandle& app) {
  return setup_tray(app);
}

shell::Result<void> setup_tray(const shell::ApplicationHandle& app) {
  std::vector<shell::MenuItem> menu_items;
  for (const TrayItem& entry : kTrayItems) {
    auto item = new_tray_item(app, entry);
    if (!item) return item.error();
    // Items left out of the menu are released at the end of set-up.
    if (entry.in_menu) menu_items.push_back(std::move(item).value());
  }
  auto menu = shell::new_menu_with_items(app, menu_items);
  if (!menu) return menu.error();

  auto builder = shell::new_tray_builder("tray");
  builder =
      shell::set_tray_tooltip(std::move(builder), shell::app_package_description(app).description);
  const auto& icon = shell::app_default_icon(app);
  if (!icon) shell::fail("the compiled-in context has no default window icon");
  builder = shell::set_tray_icon_image(std::move(builder), *icon);  // a copy
  builder = shell::set_tray_menu(std::move(builder), *menu);
  builder = shell::set_tray_left_click_menu(std::move(builder), false);
  builder = shell::set_tray_menu_handler(std::move(builder), tray_menu_handler_entry);
  builder = shell::set_tray_icon_handler(std::move(builder), tray_icon_handler_entry);
  // Without a notification area the game runs without its tray icon.
  (void)shell::build_tray_icon(std::move(builder), app);
  return {};
}

void tray_menu_handler_entry(const shell::ApplicationHandle& app, shell::MenuSelection event) {
  handle_tray_menu_event(app, std::move(event));
}

void tray_icon_handler_entry(const shell::TrayHandle& tray, shell::TrayMouseEvent event) {
  handle_tray_icon_event(tray, std::move(event));
}

void handle_tray_menu_event(const shell::ApplicationHandle& app, shell::MenuSelection event) {
  for (const TrayItem& item : kTrayItems) {
    if (event.id == item.id) {
      item.run(app);
      return;
    }
  }
}

void handle_tray_icon_event(const shell::TrayHandle& tray, shell::TrayMouseEvent event) {
  const bool left_release = event.kind == shell::TrayMouseEvent::Kind::Click &&
                            event.button == shell::MouseButton::Left &&
                            event.button_state == shell::MouseButtonState::Up;
  if (!left_release) return;
  const auto window = find_main_window(shell::tray_app(tray));
  if (!window) return;
  (void)shell::show_window(*window);
  (void)shell::focus_window(*window);
}

void toggle_mute(shell::PlatformWebView webview) {
  // One atomic read-modify-write: the flag goes from `was` to its negation.
  bool was = muted.load(std::memory_order_seq_cst);
  while (!muted.compare_exchange_weak(was, !was, std::memory_order_seq_cst)) {
  }
  auto core = webview.core_webview();
  if (!core) shell::fail("the web view has no engine web view: " + core.error().message);
  auto audio = core->audio_control();
  if (!audio) shell::fail("the web view has no audio control: " + audio.error().message);
  (void)audio->set_is_muted(!was);
}

std::string official_website_url(const shell::ApplicationHandle& app) {
  const auto& windows = shell::app_config(app).app.windows;
  if (windows.empty()) shell::fail("the configuration has no window");
  return without_login_page(shell::format_window_url(windows.front().url));
}

std::string without_login_page(std::string_view address) {
  return replace_all(address, "client/login.php", "");
}

}  // namespace quellbrand
