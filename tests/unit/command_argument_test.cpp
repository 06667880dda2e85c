// Reading a named text argument of a command request.
#include <gtest/gtest.h>

#include "shell/ipc.hpp"

namespace {

// Wraps a payload in a request and reads the text argument name for command greet. Those are the
// two names that appear in every error message.
shell::Result<std::string> read(shell::Payload payload) {
  shell::CommandRequest request;
  request.payload = std::move(payload);
  return shell::command_text_argument(request, "greet", "name");
}

// Empty text, non-ASCII text, and text with quotes and a line break all come back unchanged. The
// extra key other is ignored.
TEST(CommandTextArgument, GivesTheTextUnchanged) {
  for (const std::string text : {"", "双线 一区", "a \"quoted\"\nline"}) {
    const auto value = read(shell::Json{{"name", text}, {"other", 1}});
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, text);
  }
}

TEST(CommandTextArgument, WordsItsErrors) {
  const std::string missing = "command greet missing required key name";
  // A bytes payload has its own message. Any JSON that is not an object holding the exact key name
  // counts as missing, including null, arrays, bare text and a key differing only in case. A
  // present value of the wrong type names that type.
  const std::pair<shell::Payload, std::string> cases[] = {
      {shell::RawBytes{{1, 2}},
       "command greet expected a value for key name but the IPC call used a bytes payload"},
      {shell::Json::object(), missing},
      {shell::Json{{"Name", "x"}}, missing},
      {shell::Json(nullptr), missing},
      {shell::Json::array({"name"}), missing},
      {shell::Json("name"), missing},
      {shell::Json{{"name", 5}}, "invalid type: integer `5`, expected a borrowed string"},
      {shell::Json{{"name", -5}}, "invalid type: integer `-5`, expected a borrowed string"},
      {shell::Json{{"name", 1.5}},
       "invalid type: floating point `1.5`, expected a borrowed string"},
      {shell::Json{{"name", 2.0}},
       "invalid type: floating point `2.0`, expected a borrowed string"},
      {shell::Json{{"name", 1e21}},
       "invalid type: floating point `1000000000000000000000.0`, expected a borrowed string"},
      {shell::Json{{"name", nullptr}}, "invalid type: null, expected a borrowed string"},
      {shell::Json{{"name", true}}, "invalid type: boolean `true`, expected a borrowed string"},
      {shell::Json{{"name", shell::Json::array()}},
       "invalid type: sequence, expected a borrowed string"},
      {shell::Json{{"name", shell::Json::object()}},
       "invalid type: map, expected a borrowed string"},
  };
  for (const auto& [payload, message] : cases) {
    const auto value = read(payload);
    ASSERT_FALSE(value.ok()) << message;
    EXPECT_EQ(value.error().message, message);
  }
}

}  // namespace
