#include "greet.hpp"

#include <string>
#include <string_view>

namespace quellbrand {

namespace {

constexpr std::string_view kCommand = "greet";

}  // namespace

bool greet(shell::CommandRequest& request) {
  // Any other command is left to the shell, which answers that it was not found.
  if (request.command != kCommand) return false;
  auto name = shell::command_text_argument(request, kCommand, "name");
  if (!name) {
    shell::reply_command_error(request,
                               "invalid args `name` for command `greet`: " + name.error().message);
    return true;
  }
  shell::reply_command_ok(request, name.value());
  return true;
}

}  // namespace quellbrand
