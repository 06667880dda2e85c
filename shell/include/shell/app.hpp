// The application builder, its hooks, the event loop and the application handle.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/config.hpp"
#include "shell/context.hpp"
#include "shell/handles.hpp"
#include "shell/ipc.hpp"
#include "shell/plugin.hpp"
#include "shell/result.hpp"
#include "shell/webview.hpp"
#include "shell/window.hpp"

namespace shell {

using SetupHook = std::function<Result<void>(const ApplicationHandle&)>;
using WindowEventHook = std::function<void(const WindowHandle&, WindowNotice&)>;
using PageLoadHook = std::function<void(const WebviewHandle&, const PageLoadNotice&)>;

struct AppBuilder {
  std::vector<PluginPtr> plugins;
  SetupHook setup_hook;
  std::vector<WindowEventHook> window_event_hooks;
  std::shared_ptr<const PageLoadHook> page_load_hook;
  CommandHandler command_handler;
  std::string invoke_key;  // 20 characters of Z85, new for every builder
};

// A builder with a fresh invoke key, a set-up hook that does nothing and succeeds, a command
// handler that handles nothing, and no plug-ins or hooks.
AppBuilder new_app_builder();
// Removes any plug-in of the same name, then appends.
AppBuilder add_plugin(AppBuilder builder, PluginPtr plugin);
AppBuilder set_setup_hook(AppBuilder builder, SetupHook hook);
AppBuilder add_window_event_hook(AppBuilder builder, WindowEventHook hook);
AppBuilder set_page_load_hook(AppBuilder builder, PageLoadHook hook);
AppBuilder set_command_handler(AppBuilder builder, CommandHandler handler);

// Builds the application and runs the event loop on the calling thread; the process then ends
// with the loop's exit status. Comes back only when the application cannot be built.
Error run_app(AppBuilder builder, CompiledContext context);

// The web view of that label (which knows its window), or none.
std::optional<WebviewHandle> find_window(const ApplicationHandle& app, std::string_view label);
const AppConfig& app_config(const ApplicationHandle& app);
const PackageDescriptor& app_package_description(const ApplicationHandle& app);
const std::optional<Image>& app_default_icon(const ApplicationHandle& app);
// Ends the event loop; the process exits with `status`.
Result<void> request_app_exit(const ApplicationHandle& app, int status);
// Runs the plug-in's set-up at once; the plug-in is added only when its set-up succeeds. The
// set-up may look other plug-ins up.
Result<void> register_plugin_at_runtime(const ApplicationHandle& app, PluginPtr plugin);
// The registered plug-in of that name, or none.
PluginPtr find_plugin(const ApplicationHandle& app, std::string_view name);

}  // namespace shell
