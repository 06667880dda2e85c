/*
 * Wires the program into the shell. The builder registers four plug-ins, the set-up hook, the
 * window-event and page-load hooks, and a command handler that answers only "greet". run then
 * builds the context and hands it and the builder to run_app. Any Error that run_app returns goes
 * to shell::fail, as does a context that does not parse.
 */
#include "lib.hpp"

#include "context.hpp"
#include "greet.hpp"
#include "page_load.hpp"
#include "shell/app.hpp"
#include "shell/failure.hpp"
#include "tray.hpp"
#include "window_event.hpp"

namespace quellbrand {

namespace {

// The hooks as the shell calls them, each handing its arguments on to the program's handler.
void window_event_hook_entry(const shell::WindowHandle& window, shell::WindowNotice& notice) {
  handle_window_event(window, notice);
}

// Both notices of a navigation are handled alike: the kind is not passed on.
void page_load_hook_entry(const shell::WebviewHandle& webview, const shell::PageLoadNotice& n) {
  handle_page_load(webview, n.url);
}

bool command_handler_entry(shell::CommandRequest& request) {
  // Any request other than "greet" returns false and is left to the shell.
  return greet(request);
}

}  // namespace

shell::AppBuilder make_app_builder() {
  auto builder = shell::new_app_builder();
  builder = shell::add_plugin(std::move(builder), shell::init_notification_plugin());
  builder = shell::add_plugin(std::move(builder), shell::init_positioner_plugin());
  builder = shell::set_setup_hook(std::move(builder), app_setup);
  builder = shell::add_plugin(std::move(builder), shell::init_dialog_plugin());
  builder = shell::add_window_event_hook(std::move(builder), window_event_hook_entry);
  builder = shell::set_page_load_hook(std::move(builder), page_load_hook_entry);
  builder = shell::add_plugin(std::move(builder), shell::init_shell_plugin());
  builder = shell::set_command_handler(std::move(builder), command_handler_entry);
  return builder;
}

void run() {
  auto builder = make_app_builder();
  // A context that fails to parse goes to fail before run_app is reached.
  auto context = build_context();
  if (!context) shell::fail("a compiled-in value did not parse: " + context.error().message);
  const shell::Error error = shell::run_app(std::move(builder), std::move(context).value());
  shell::fail("error while running the application: " + error.message);
}

}  // namespace quellbrand
