// The shell's own plug-ins ("app", "window", "webview"), which answer pages' queries about the
// application, their window and their web view.
#pragma once

#include <vector>

#include "shell/plugin.hpp"

namespace shell::detail {

PluginPtr core_app_plugin();
PluginPtr core_window_plugin();
PluginPtr core_webview_plugin();

// Puts the shell's own plug-ins before the program's, except where the program registered a
// plug-in of the same name.
void add_core_plugins(std::vector<PluginPtr>& plugins);

}  // namespace shell::detail
