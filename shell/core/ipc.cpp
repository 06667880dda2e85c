// Answers to a page's command request, and reading its arguments.
#include "shell/ipc.hpp"

#include <charconv>

namespace shell {

namespace {

// A JSON number with a fraction, as "1.5" or "2.0"; never in exponent form.
std::string float_text(double value) {
  // Fixed notation of the largest double is about 310 characters, so 400 bytes fits it; to_string
  // is only a fallback.
  char buffer[400];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text = ec == std::errc{} ? std::string(buffer, end) : std::to_string(value);
  // Integral values get a fraction appended, so 2.0 prints as 2.0 rather than 2.
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// How an argument error names the value it found.
std::string describe_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case Json::value_t::string:
      // dump writes the string with its JSON quotes and escapes.
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      // The remaining types, binary and discarded, are both named byte array.
      return "byte array";
  }
}

}  // namespace

void reply_command_ok(CommandRequest& request, const Json& value) {
  // The reply is taken out before it is called, so only the first answer to a request is delivered
  // and later calls do nothing.
  if (auto reply = std::exchange(request.reply, nullptr)) reply(true, value);
}

void reply_command_error(CommandRequest& request, const Json& value) {
  if (auto reply = std::exchange(request.reply, nullptr)) reply(false, value);
}

// Checks in order: a bytes payload, then a payload that is not an object or lacks the key, then a
// value that is not a string; each gives its own error text, and a string value is returned as a
// copy.
Result<std::string> command_text_argument(const CommandRequest& request, std::string_view command,
                                          std::string_view key) {
  const std::string names = std::string(command) + " expected a value for key " + std::string(key);
  if (std::holds_alternative<RawBytes>(request.payload))
    return make_error("command " + names + " but the IPC call used a bytes payload");
  const Json& payload = std::get<Json>(request.payload);
  const auto found = payload.is_object() ? payload.find(key) : payload.end();
  if (!payload.is_object() || found == payload.end())
    return make_error("command " + std::string(command) + " missing required key " +
                      std::string(key));
  if (!found->is_string())
    return make_error("invalid type: " + describe_value(*found) + ", expected a borrowed string");
  return found->get<std::string>();
}

}  // namespace shell
