#include "page_load.hpp"

#include <chrono>
#include <thread>

#include "main_window.hpp"
#include "page_scripts.hpp"
#include "server_title.hpp"
#include "shell/failure.hpp"
#include "shell/log.hpp"
#include "shell/window.hpp"

namespace quellbrand {

namespace {

using shell::FailureExit;

// Whether the first game page has named the server in the title. It is set at that page even
// when the page names no server or the keys cannot be registered, so that the title is wrapped
// once at most. Main thread only.
bool title_applied = false;

// Adds the hot-key plug-in with F11 and Escape to the running application.
shell::Result<void> register_fullscreen_keys(const shell::ApplicationHandle& app) {
  auto builder = shell::add_shortcut_keys(shell::ShortcutBuilder{}, {"f11", "escape"});
  if (!builder) return builder.error();
  auto with_handler =
      shell::set_shortcut_handler(std::move(builder).value(), shortcut_handler_entry);
  return shell::register_plugin_at_runtime(app,
                                           shell::build_shortcut_plugin(std::move(with_handler)));
}

}  // namespace

void handle_page_load(const shell::WebviewHandle& webview, const shell::Url& url) {
  const auto window = shell::webview_parent_window(webview);
  if (!window)
    shell::fail("the window of a loading page is gone: " + window.error().message,
                FailureExit::Abort);
  const std::string query = shell::url_query(url).value_or("");
  const shell::ApplicationHandle app = shell::window_app(*window);

  const shell::WebviewHandle main = main_webview(app, FailureExit::Abort);
  if (auto r = shell::run_page_script(main, kHideFullToolsScript); !r)
    shell::fail("the tool bar could not be hidden: " + r.error().message, FailureExit::Abort);

  if (!is_rtime_query(query)) {
    if (auto r = shell::run_page_script(webview, kContextMenuBlocker); !r)
      shell::fail("the context menu could not be blocked: " + r.error().message,
                  FailureExit::Abort);
    return;
  }

  // Every notice of a game page waits a second, also once the title is set.
  std::this_thread::sleep_for(std::chrono::seconds(1));

  if (!title_applied) {
    title_applied = true;
    if (const auto server = server_text(query)) {
      auto current = shell::window_title(*window);
      if (!current)
        shell::fail("the window title could not be read: " + current.error().message,
                    FailureExit::Abort);
      if (auto r = shell::set_window_title(*window, server_title(*server, *current)); !r)
        shell::fail("the window title could not be set: " + r.error().message, FailureExit::Abort);
    }
  }

  // Until the keys are registered, every game page tries again: the program holding them may
  // have let them go.
  if (shell::find_plugin(app, shell::kShortcutPluginName)) return;
  if (auto r = register_fullscreen_keys(app); !r)
    shell::log_error(
        "the full-screen keys F11 and Escape could not be registered: " + r.error().message +
        " (another program may hold the key); they are tried again at the next "
        "game page");
}

void handle_fullscreen_shortcut(const shell::ApplicationHandle& app, const shell::ShortcutKey& key,
                                const shell::ShortcutPress& press) {
  if (press.state == shell::ShortcutState::Released) return;
  const shell::WindowHandle window = main_window(app, FailureExit::Abort);

  // A failed query counts as no.
  const auto maximizable = shell::window_is_maximizable(window);
  const bool may_maximize = maximizable.ok() && *maximizable;
  const auto fullscreen = shell::window_is_fullscreen(window);
  const bool is_fullscreen = fullscreen.ok() && *fullscreen;

  if (key.key == shell::key_code::F11 && may_maximize) {
    if (auto r = shell::set_window_fullscreen(window, !is_fullscreen); !r)
      shell::fail("full screen could not be switched: " + r.error().message, FailureExit::Abort);
  } else if (key.key == shell::key_code::Escape && may_maximize) {
    if (auto r = shell::set_window_fullscreen(window, false); !r)
      shell::fail("full screen could not be left: " + r.error().message, FailureExit::Abort);
  }
}

void shortcut_handler_entry(const shell::ApplicationHandle& app, const shell::ShortcutKey& key,
                            const shell::ShortcutPress& press) {
  handle_fullscreen_shortcut(app, key, press);
}

}  // namespace quellbrand
