// A page's command request and the answers to it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "shell/handles.hpp"
#include "shell/result.hpp"

namespace shell {

struct CommandGrant;  // authority.hpp

using Json = nlohmann::json;

// Raw bytes sent by a page instead of JSON; a command can tell the two apart.
struct RawBytes {
  std::vector<std::uint8_t> bytes;
};
using Payload = std::variant<Json, RawBytes>;

// Sends the one answer of a request: ok with a value, or an error with a value.
using ReplySender = std::function<void(bool ok, const Json& value)>;

struct CommandRequest {
  WebviewHandle webview;
  std::string command;  // a plug-in sees its bare command name
  Payload payload = Json::object();
  ReplySender reply;
  std::vector<const CommandGrant*> granted;  // the records that granted the request
};

void reply_command_ok(CommandRequest& request, const Json& value);
void reply_command_error(CommandRequest& request, const Json& value);

// Reads the text argument `key` of a command; errors are worded for the page.
Result<std::string> command_text_argument(const CommandRequest& request, std::string_view command,
                                          std::string_view key);

// Handles application commands (those not addressed to a plug-in); true when handled.
using CommandHandler = std::function<bool(CommandRequest&)>;

}  // namespace shell
