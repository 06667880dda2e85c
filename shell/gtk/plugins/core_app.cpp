// The core plug-in "app": the application's name and version and the shell's version.
#include "gtk/plugins/command_table.hpp"
#include "gtk/plugins/core_plugins.hpp"
#include "shell/app.hpp"
#include "shell/webview.hpp"

namespace shell::detail {

namespace {

// The version of the shell's page interface.
constexpr const char* kShellVersion = "1.0.0";

Result<Json> name(CommandRequest& request) {
  return Json(app_package_description(webview_app(request.webview)).name);
}

Result<Json> version(CommandRequest& request) {
  return Json(format_semver(app_package_description(webview_app(request.webview)).version));
}

Result<Json> shell_version(CommandRequest&) {
  return Json(kShellVersion);
}

constexpr CommandEntry kCommands[] = {
    {"name", name},
    {"version", version},
    {"shell_version", shell_version},
};

}  // namespace

PluginPtr core_app_plugin() {
  return std::make_shared<TablePlugin>("app", kCommands);
}

}  // namespace shell::detail
