// The "shell" plug-in: opens web, mail and telephone addresses with the desktop's handler for
// pages. It runs no other program for them: execute, kill, spawn and stdin_write are not
// offered.
#include <algorithm>
#include <cctype>

#include "gtk/plugins/command_table.hpp"
#include "shell/plugin.hpp"
#include "shell/process.hpp"

namespace shell {

namespace {

// Whether the address is one the desktop may open for a page: http, https, mailto or tel.
bool openable(std::string_view address) {
  static constexpr std::string_view kPrefixes[] = {"http://", "https://", "mailto:", "tel:"};
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes), [&](std::string_view prefix) {
    return address.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), address.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  });
}

// { path: "https://..." }
Result<Json> open(CommandRequest& request) {
  auto address = command_text_argument(request, "open", "path");
  if (!address) return address.error();
  if (!openable(*address))
    return make_error("cannot open " + *address +
                      ": only http, https, mailto and tel addresses are opened");
  if (auto started = open_address(*address); !started) return started.error();
  return Json(nullptr);
}

constexpr detail::CommandEntry kCommands[] = {{"open", open}};

}  // namespace

PluginPtr init_shell_plugin() {
  return std::make_shared<detail::TablePlugin>("shell", kCommands);
}

}  // namespace shell
