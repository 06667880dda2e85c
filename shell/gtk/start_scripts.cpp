// The scripts every page gets before its own: the core page interface first.
#include "core/ipc_request.hpp"
#include "gtk/app_impl.hpp"

namespace shell {
namespace scripts {
std::string_view page_script(std::string_view name);  // embedded from shell/scripts/
}

namespace detail {

namespace {

void replace_all(std::string& text, std::string_view placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

// The core page interface with this run's invoke key, the channel's handler name and its size
// limit.
std::string core_page_script(const App& app) {
  std::string script(scripts::page_script("core.js"));
  replace_all(script, "__SHELL_INVOKE_KEY__", Json(app.builder.invoke_key).dump());
  replace_all(script, "__SHELL_IPC_HANDLER__", Json(std::string(kIpcHandlerName)).dump());
  replace_all(script, "__SHELL_MAX_REQUEST_BYTES__", std::to_string(kMaxIpcEnvelopeBytes));
  replace_all(script, "__SHELL_REQUEST_TOO_LARGE__", Json(ipc_envelope_too_large_error()).dump());
  return script;
}

}  // namespace

std::vector<std::string> page_start_scripts(App& app) {
  std::vector<std::string> scripts{core_page_script(app)};
  scripts.insert(scripts.end(), app.context.page_scripts.begin(), app.context.page_scripts.end());
  return scripts;
}

}  // namespace detail
}  // namespace shell
