// The tray icon, its menu and their handlers, and the web view's mute switch.
#pragma once

#include <string>
#include <string_view>

#include "shell/app.hpp"
#include "shell/menu.hpp"
#include "shell/tray.hpp"
#include "shell/webview.hpp"

namespace quellbrand {

// The set-up hook: builds the tray icon and its menu.
shell::Result<void> app_setup(const shell::ApplicationHandle& app);
shell::Result<void> setup_tray(const shell::ApplicationHandle& app);

// The tray's handlers as the shell calls them: each hands the event on to the handler below.
void tray_menu_handler_entry(const shell::ApplicationHandle& app, shell::MenuSelection event);
void tray_icon_handler_entry(const shell::TrayHandle& tray, shell::TrayMouseEvent event);

// Carries out the command of a chosen tray menu item.
void handle_tray_menu_event(const shell::ApplicationHandle& app, shell::MenuSelection event);
// Brings the game window back on a release of the left button over the icon.
void handle_tray_icon_event(const shell::TrayHandle& tray, shell::TrayMouseEvent event);
// Flips the process-wide mute state and applies it to the web view's audio.
void toggle_mute(shell::PlatformWebView webview);

// The start address of the first configured window with every "client/login.php" removed.
std::string official_website_url(const shell::ApplicationHandle& app);
std::string without_login_page(std::string_view address);

}  // namespace quellbrand
