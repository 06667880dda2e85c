// The command "greet" and its argument reader, with a recording reply. The first line of the
// input is the command text; the rest is the payload: JSON text, or raw bytes after a leading
// NUL. Every call of "greet" is answered exactly once, with the name or with the reader's error;
// every other command is left unanswered for the shell. The answer also survives the channel's
// reply encoding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ipc_request.hpp"
#include "fuzz_check.hpp"
#include "greet.hpp"

namespace {

using shell::Json;

constexpr std::string_view kErrorHead = "invalid args `name` for command `greet`: ";

struct Answer {
  bool ok;
  Json value;
};

// The error text the reader must give for a payload that does not carry a text "name".
std::optional<std::string> expected_error(const shell::Payload& payload) {
  if (std::holds_alternative<shell::RawBytes>(payload))
    return "command greet expected a value for key name but the IPC call used a bytes payload";
  const Json& json = std::get<Json>(payload);
  if (!json.is_object() || !json.contains("name")) return "command greet missing required key name";
  return std::nullopt;
}

void check_reply_encoding(const Answer& answer) {
  const Json reply = Json::parse(shell::encode_ipc_reply(answer.ok, answer.value));
  FUZZ_CHECK(reply.at("ok") == answer.ok);
  FUZZ_CHECK(reply.at("value") == answer.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const std::string command(input.substr(0, newline));
  const auto body =
      newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  shell::Payload payload;
  if (body.starts_with('\0')) {
    payload = shell::RawBytes{std::vector<std::uint8_t>(body.begin() + 1, body.end())};
  } else {
    Json json = Json::parse(body, nullptr, false);
    if (json.is_discarded()) return 0;
    payload = std::move(json);
  }

  std::vector<Answer> answers;
  shell::CommandRequest request;
  request.command = command;
  request.payload = payload;
  request.reply = [&](bool ok, const Json& value) { answers.push_back({ok, value}); };
  const bool handled = quellbrand::greet(request);

  FUZZ_CHECK(handled == (command == "greet"));
  if (!handled) {
    FUZZ_CHECK(answers.empty());
    return 0;
  }
  FUZZ_CHECK(answers.size() == 1);
  const Answer& answer = answers.front();
  FUZZ_CHECK(answer.value.is_string());
  check_reply_encoding(answer);
  const std::string& text = answer.value.get_ref<const std::string&>();

  const auto error = expected_error(payload);
  if (error) {
    FUZZ_CHECK(!answer.ok && text == std::string(kErrorHead) + *error);
    return 0;
  }
  const Json& name = std::get<Json>(payload).at("name");
  if (name.is_string()) {
    FUZZ_CHECK(answer.ok && text == name.get_ref<const std::string&>());
  } else {
    FUZZ_CHECK(!answer.ok && text.starts_with(std::string(kErrorHead) + "invalid type: ") &&
               text.ends_with(", expected a borrowed string"));
  }
  return 0;
}
