// Answers to a page's command request.
#include "shell/ipc.hpp"

namespace shell {

void reply_command_ok(CommandRequest& request, const Json& value) {
  if (auto reply = std::exchange(request.reply, nullptr)) reply(true, value);
}

void reply_command_error(CommandRequest& request, const Json& value) {
  if (auto reply = std::exchange(request.reply, nullptr)) reply(false, value);
}

}  // namespace shell
