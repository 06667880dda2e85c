// The start page's command "greet": the reply is the name, byte for byte; every wrong call is
// answered with the argument reader's error.
#include "greet.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using shell::Json;

// One reply as delivered: whether it succeeded, and the JSON value sent.
struct Answer {
  bool ok;
  Json value;
};

// handled is greet's return value. answer stays empty when greet sent no reply.
struct Outcome {
  bool handled;
  std::optional<Answer> answer;
};

// The reply callback captures answer by reference, so only replies made while greet runs are
// recorded.
Outcome call(std::string command, shell::Payload payload) {
  std::optional<Answer> answer;
  shell::CommandRequest request;
  request.command = std::move(command);
  request.payload = std::move(payload);
  request.reply = [&](bool ok, const Json& value) { answer = Answer{ok, value}; };
  const bool handled = quellbrand::greet(request);
  return {handled, answer};
}

struct ReplyCase {
  const char* what;
  std::string name;
};

TEST(Greet, RepliesWithTheNameByteForByte) {
  // The explicit length 20 keeps the embedded NUL and the text after it, which a plain C string
  // would cut short.
  const ReplyCase cases[] = {
      {"empty", ""},
      {"Chinese", "玩家一号"},
      {"spaces", "  two  spaces  "},
      {"quotes", "\"double\" 'single' `back`"},
      {"line breaks", "one\ntwo\r\nthree\n"},
      {"control and escapes", std::string("tab\t nul\0 back\\slash", 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = call("greet", Json{{"name", c.name}});
    EXPECT_TRUE(out.handled);
    ASSERT_TRUE(out.answer);
    EXPECT_TRUE(out.answer->ok);
    ASSERT_TRUE(out.answer->value.is_string());
    EXPECT_EQ(out.answer->value.get<std::string>(), c.name);
  }
}

struct ErrorCase {
  const char* what;
  shell::Payload payload;
  std::string error;
};

// Each error is the argument reader's message behind a prefix naming the argument and the command.
// A null name is a wrong type, while a payload with no name key, an empty Json or a non-object
// counts as missing.
TEST(Greet, AnswersWrongArgumentsWithTheReadersError) {
  const std::string prefix = "invalid args `name` for command `greet`: ";
  const std::string missing = prefix + "command greet missing required key name";
  auto wrong_type = [&](const std::string& found) {
    return prefix + "invalid type: " + found + ", expected a borrowed string";
  };
  const ErrorCase cases[] = {
      {"integer", Json{{"name", 5}}, wrong_type("integer `5`")},
      {"negative integer", Json{{"name", -7}}, wrong_type("integer `-7`")},
      {"null", Json{{"name", nullptr}}, wrong_type("null")},
      {"boolean", Json{{"name", true}}, wrong_type("boolean `true`")},
      {"float", Json{{"name", 1.5}}, wrong_type("floating point `1.5`")},
      {"array", Json{{"name", Json::array({"a"})}}, wrong_type("sequence")},
      {"object", Json{{"name", Json::object()}}, wrong_type("map")},
      {"empty object", Json::object(), missing},
      {"no payload", Json(), missing},
      {"a text payload", Json("name"), missing},
      {"an array payload", Json::array({"name"}), missing},
      {"key differs in case", Json{{"Name", "x"}}, missing},
      {"bytes", shell::RawBytes{{'n', 'a', 'm', 'e'}},
       prefix + "command greet expected a value for key name but the IPC call used a bytes "
                "payload"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto out = call("greet", c.payload);
    EXPECT_TRUE(out.handled);
    ASSERT_TRUE(out.answer);
    EXPECT_FALSE(out.answer->ok);
    // The error arrives as a JSON string with ok false.
    EXPECT_EQ(out.answer->value, Json(c.error));
  }
}

// Only the exact name greet is taken. Every variant returns false and sends no reply, leaving the
// request for the shell.
TEST(Greet, LeavesEveryOtherCommandUnansweredForTheShell) {
  for (const char* command :
       {"Greet", "greet ", " greet", "gree", "greeting", "", "plugin:greet"}) {
    SCOPED_TRACE(command);
    const auto out = call(command, Json{{"name", "x"}});
    EXPECT_FALSE(out.handled);
    EXPECT_FALSE(out.answer);
  }
}

}  // namespace
