/*
 * Prepends the core plug-ins, in the order app, window, webview, to the program's list, leaving
 * out each whose name one of the program's plug-ins already uses.
 */
#include "gtk/plugins/core_plugins.hpp"

#include <algorithm>

namespace shell::detail {

void add_core_plugins(std::vector<PluginPtr>& plugins) {
  std::vector<PluginPtr> own;
  for (auto plugin : {core_app_plugin(), core_window_plugin(), core_webview_plugin()}) {
    const auto name = plugin->name();
    if (std::none_of(plugins.begin(), plugins.end(),
                     [&](const PluginPtr& p) { return p->name() == name; }))
      own.push_back(std::move(plugin));
  }
  plugins.insert(plugins.begin(), own.begin(), own.end());
}

}  // namespace shell::detail
