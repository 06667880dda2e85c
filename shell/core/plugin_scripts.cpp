/*
 * Gathers the plug-ins' embedded page scripts in the fixed order of kInOrder, skipping any name
 * whose embedded text is empty, and returns copies of the texts.
 */
#include "shell/plugin_scripts.hpp"

#include <string_view>

namespace shell {

namespace scripts {
std::string_view page_script(std::string_view name);  // embedded from shell/scripts/
}

std::vector<std::string> plugin_page_scripts() {
  static constexpr std::string_view kInOrder[] = {
      "dialog.js", "global_shortcut.js", "notification.js", "positioner.js", "shell.js",
  };
  std::vector<std::string> out;
  for (const std::string_view name : kInOrder)
    if (const std::string_view script = scripts::page_script(name); !script.empty())
      out.emplace_back(script);
  return out;
}

}  // namespace shell
