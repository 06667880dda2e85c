// The scripts every page gets before its own.
#include "gtk/app_impl.hpp"

namespace shell::detail {

std::vector<std::string> page_start_scripts(App& app) {
  std::vector<std::string> scripts = app.context.page_scripts;
  for (const auto& plugin : app.plugins_snapshot())
    if (auto script = plugin->page_script(); !script.empty()) scripts.push_back(std::move(script));
  return scripts;
}

}  // namespace shell::detail
