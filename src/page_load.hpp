// What happens at every page load: page scripts, the server title and the full-screen keys.
#pragma once

#include "shell/app.hpp"
#include "shell/shortcut.hpp"

namespace quellbrand {

// The page-load hook, for both notices of every navigation of every web view.
void handle_page_load(const shell::WebviewHandle& webview, const shell::Url& url);

// F11 switches the window "main" in and out of full screen, Escape takes it out.
void handle_fullscreen_shortcut(const shell::ApplicationHandle& app, const shell::ShortcutKey& key,
                                const shell::ShortcutPress& press);
// The hot-key plug-in's handler: hands every report to handle_fullscreen_shortcut.
void shortcut_handler_entry(const shell::ApplicationHandle& app, const shell::ShortcutKey& key,
                            const shell::ShortcutPress& press);

}  // namespace quellbrand
