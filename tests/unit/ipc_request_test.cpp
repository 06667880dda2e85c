// A page's command request through the channel's checks, with the program's own manifests and
// capability and a dispatcher that records what reaches it.
#include <gtest/gtest.h>

#include <map>

#include "capability.hpp"
#include "core/ipc_request.hpp"
#include "core/ipc_request_drops.hpp"
#include "manifests.hpp"

namespace {

// The invoke key the channel expects in every call below. The key tests vary it by a changed case,
// a missing or extra last character, or an empty string.
constexpr std::string_view kKey = "0123456789abcdefghij";
// A page of the built-in page scheme. OriginIsOwnOnlyForTheBuiltInPageScheme classifies it as Own,
// so its plug-in commands are checked against the capability's grants.
const std::string kOwnPage = "shell://localhost/index.html";
// A page on the game portal's origin. The cases expect every plug-in command from it to be
// refused, while application commands such as "greet" still reach the dispatcher.
const std::string kPortalPage = QUELLBRAND_PORTAL_ORIGIN "/game/play/?id=595&unid=kewt";

// Builds the command authority from the program's manifests and page capability. Every caller gets
// the same shared instance.
std::shared_ptr<shell::CommandAuthority> authority() {
  // A function-local static is initialized on the first call only. The manifests and capability
  // are therefore built once, even though every Recorder::send asks for the authority.
  static const auto built = [] {
    auto capability = quellbrand::build_page_capability();
    EXPECT_TRUE(capability.ok());
    return shell::build_command_authority(quellbrand::build_manifests(),
                                          std::move(capability).value());
  }();
  return built;
}

// Records one arrival at the dispatcher: which side took it, the command as the dispatcher saw it,
// and the size of request.granted at that moment.
struct Reached {
  std::string where;  // "plugin <name>" or "app"
  std::string command;
  // Counted from request.granted, so each case's expected records give how many grants travelled
  // with the request. Every application-command case expects zero.
  std::size_t records = 0;
};

// Registered plug-ins answer as configured; the command handler handles "greet" only.
struct Recorder {
  // Maps a plug-in name to the answer its dispatcher gives. A name absent here makes the plug-in
  // side return NoPlugin without recording anything.
  std::map<std::string, shell::PluginDispatch> plugins;
  // Each call that got past the channel's checks into either dispatcher side, in arrival order. It
  // stays empty when the request was refused earlier.
  std::vector<Reached> reached;
  // Each reply sent back through IpcCall::reply, as the ok flag and the value. The tests expect
  // exactly one per answered request and none for a dropped one.
  std::vector<std::pair<bool, shell::Json>> replies;

  // The returned callbacks capture this, so the Recorder must outlive the handle_ipc_request call
  // that uses them. send builds a fresh dispatcher for each call.
  shell::CommandDispatcher dispatcher() {
    return {
        .plugin =
            [this](std::string_view name, shell::CommandRequest& request) {
              const auto found = plugins.find(std::string(name));
              // An unregistered plug-in returns before recording. That is why "granted, plug-in
              // not registered" expects nothing reached and the channel itself answers "plugin
              // global-shortcut not found".
              if (found == plugins.end()) return shell::PluginDispatch::NoPlugin;
              reached.push_back(
                  {"plugin " + std::string(name), request.command, request.granted.size()});
              // Only a Handled plug-in replies here. For NotHandled the channel answers on its
              // own, as the dialog case shows with "Command ask not found".
              if (found->second == shell::PluginDispatch::Handled)
                shell::reply_command_ok(request, "done");
              return found->second;
            },
        .app =
            [this](shell::CommandRequest& request) {
              reached.push_back({"app", request.command, request.granted.size()});
              // Any command other than "greet" returns false without replying. The channel then
              // answers "Command <name> not found".
              if (request.command != "greet") return false;
              shell::reply_command_ok(request, "hello");
              return true;
            },
    };
  }

  // Sends one message with the given key, page and labels through handle_ipc_request and returns
  // its result. In the cases below that result is false only when the key does not match kKey.
  bool send(std::string_view command, std::string_view page, std::string_view key = kKey,
            std::string_view window = "main", std::string_view webview = "main") {
    // The payload is always an empty object, so these tests exercise routing and checks, not
    // argument handling.
    shell::IpcCall call{
        .message = {std::string(key), std::string(command), shell::Json::object()},
        .page_url = std::string(page),
        .window_label = std::string(window),
        .webview_label = std::string(webview),
        .webview = {},
        .reply = [this](bool ok, const shell::Json& value) { replies.emplace_back(ok, value); },
    };
    // The channel is told to expect kKey while the message carries key, so passing any other key
    // produces a mismatch.
    return shell::handle_ipc_request(authority().get(), kKey, std::move(call), dispatcher());
  }
};

// The answer every refused command gets. For example, refused("plugin:shell|execute") is "Command
// plugin:shell|execute not allowed by ACL", with the prefix included.
std::string refused(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

TEST(IpcRequest, GrantsRefusalsAndDispatchByOrigin) {
  struct Case {
    const char* what;
    std::string_view command;
    std::string page;
    // send sets both the window label and the webview label from this one field.
    std::string_view window = "main";
    // Expected: where the request went (empty: nowhere), how many records travelled with it,
    // and the answer.
    std::string reached = {};
    std::size_t records = 0;
    shell::Json answer = {};
    bool ok = false;
  };
  // The maker host over https. The cases show that only this scheme and this exact host pass: http
  // and a sub-domain are refused.
  const std::string maker = "https://" QUELLBRAND_MAKER_HOST;
  // The cases cover several rules. A grant must match the whole "plugin:<name>|<command>" key.
  // Refusal happens before the plug-in lookup. "__CHANNEL__" passes without a grant even from the
  // portal. Names that merely begin with "plug" are application commands.
  const Case cases[] = {
      {"own origin", "plugin:window|title", kOwnPage, "main", "plugin window", 2, "done", true},
      {"own origin, one grant", "plugin:window|set_title", kOwnPage, "main", "plugin window", 1,
       "done", true},
      {"own origin, three grants", "plugin:window|theme", kOwnPage, "main", "plugin window", 3,
       "done", true},
      {"another host of the page scheme", "plugin:window|title", "shell://shell.pages/x", "main",
       "plugin window", 2, "done", true},
      {"maker's site, any path, query and fragment", "plugin:window|title",
       maker + "/news/2024/?page=2&x=%20#top", "main", "plugin window", 2, "done", true},
      {"maker's site, root", "plugin:window|title", maker + "/", "main", "plugin window", 2, "done",
       true},
      {"maker's site over http", "plugin:window|title", "http://" QUELLBRAND_MAKER_HOST "/", "main",
       "", 0, refused("plugin:window|title")},
      {"a sub-domain of the maker's site", "plugin:window|title",
       "https://cdn." QUELLBRAND_MAKER_HOST "/", "main", "", 0, refused("plugin:window|title")},
      {"the game portal", "plugin:window|title", kPortalPage, "main", "", 0,
       refused("plugin:window|title")},
      {"a page with no address yet", "plugin:window|title", "", "main", "", 0,
       refused("plugin:window|title")},
      {"another window", "plugin:window|title", kOwnPage, "other", "", 0,
       refused("plugin:window|title")},
      {"a granted key followed by more", "plugin:window|title|more", kOwnPage, "main", "", 0,
       refused("plugin:window|title|more")},
      {"not granted", "plugin:window|set_size", kOwnPage, "main", "", 0,
       refused("plugin:window|set_size")},
      {"shell execute", "plugin:shell|execute", kOwnPage, "main", "", 0,
       refused("plugin:shell|execute")},
      {"refused before the plug-in lookup", "plugin:global-shortcut|unregister_all", kOwnPage,
       "main", "", 0, refused("plugin:global-shortcut|unregister_all")},
      {"granted, plug-in not registered", "plugin:global-shortcut|register", kOwnPage, "main", "",
       0, "plugin global-shortcut not found"},
      {"granted, plug-in does not handle it", "plugin:dialog|ask", kOwnPage, "main",
       "plugin dialog", 1, "Command ask not found"},
      {"channel data passes without a grant", "plugin:__CHANNEL__|fetch", kPortalPage, "main", "",
       0, "plugin __CHANNEL__ not found"},
      {"greet from the portal", "greet", kPortalPage, "main", "app", 0, "hello", true},
      {"greet from another window", "greet", kOwnPage, "other", "app", 0, "hello", true},
      {"another application command", "nope", kPortalPage, "main", "app", 0,
       "Command nope not found"},
      {"plug is an application command", "plug", kOwnPage, "main", "app", 0,
       "Command plug not found"},
      {"plugin is an application command", "plugin", kOwnPage, "main", "app", 0,
       "Command plugin not found"},
  };
  // A new Recorder per case starts with no replies and nothing reached. window answers Handled,
  // dialog answers NotHandled, and global-shortcut stays unregistered.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorder recorder;
    recorder.plugins = {{"window", shell::PluginDispatch::Handled},
                        {"dialog", shell::PluginDispatch::NotHandled}};
    // Every case expects true here, refused or not, because the key matches.
    EXPECT_TRUE(recorder.send(c.command, c.page, kKey, c.window, c.window));
    ASSERT_EQ(recorder.replies.size(), 1u);
    EXPECT_EQ(recorder.replies[0].first, c.ok);
    EXPECT_EQ(recorder.replies[0].second, c.answer);
    // A refused or unroutable request must leave both dispatcher sides untouched.
    if (c.reached.empty()) {
      EXPECT_TRUE(recorder.reached.empty());
      continue;
    }
    ASSERT_EQ(recorder.reached.size(), 1u);
    EXPECT_EQ(recorder.reached[0].where, c.reached);
    EXPECT_EQ(recorder.reached[0].records, c.records);
    // A plug-in command reaches its dispatcher as the part after '|', so "plugin:window|title"
    // arrives as "title". An application command arrives whole.
    const auto bar = c.command.find('|');
    EXPECT_EQ(recorder.reached[0].command,
              bar == std::string_view::npos ? c.command : c.command.substr(bar + 1));
  }
}

// Each of these keys differs from kKey by the case of the last character, a missing or extra
// character, or by being empty. Each request is dropped: no reply, no dispatch, and
// handle_ipc_request returns false.
TEST(IpcRequest, WithoutTheInvokeKeyNothingIsAnswered) {
  for (const std::string_view key :
       {std::string_view("0123456789abcdefghiJ"), std::string_view("0123456789abcdefghi"),
        std::string_view(""), std::string_view("0123456789abcdefghij0")}) {
    Recorder recorder;
    EXPECT_FALSE(recorder.send("greet", kOwnPage, key));
    EXPECT_TRUE(recorder.replies.empty());
    EXPECT_TRUE(recorder.reached.empty());
  }
}

// DropReports reports the first kReportedOneByOne drops, each with its own message. After that it
// only counts them until summary() is called.
TEST(IpcRequest, DropsAreReportedOneByOneThenCountedInSummaries) {
  shell::DropReports reports;
  // The caller's reason is appended directly to "dropped a command request", so any leading space
  // or colon belongs to the reason text.
  for (std::size_t i = 0; i < shell::DropReports::kReportedOneByOne; ++i)
    EXPECT_EQ(reports.dropped(" that did not carry the invoke key"),
              "dropped a command request that did not carry the invoke key");
  // While drops are still reported one by one, nothing is pending, so summary() returns nothing.
  EXPECT_FALSE(reports.counting());
  EXPECT_EQ(reports.summary(), std::nullopt);

  // A flood: counted, one summary for all of it, then nothing until the next drop.
  for (int i = 0; i < 100'000; ++i) EXPECT_EQ(reports.dropped(": unreadable"), std::nullopt);
  EXPECT_TRUE(reports.counting());
  // summary() reports the count and resets it. A second call returns nothing until another drop,
  // and a count of 1 uses the singular "request".
  EXPECT_EQ(reports.summary(),
            "dropped 100000 more command requests (no invoke key, or unreadable)");
  EXPECT_FALSE(reports.counting());
  EXPECT_EQ(reports.summary(), std::nullopt);
  // Even after a summary, later drops stay counted rather than reported one by one.
  EXPECT_EQ(reports.dropped(": unreadable"), std::nullopt);
  EXPECT_EQ(reports.summary(), "dropped 1 more command request (no invoke key, or unreadable)");
}

// envelope_leads_with_key is true only when the text begins exactly with {"key":" followed by the
// whole key and its closing quote. A space after the brace, a key placed later, or a truncated key
// fails, whatever follows.
TEST(IpcRequest, AnOversizedEnvelopeIsJudgedByTheKeyThatLeadsIt) {
  const std::string key(kKey);
  // The 1000-character payload makes the envelope long. Only its opening bytes decide the result.
  const std::string body = R"(,"cmd":"greet","payload":")" + std::string(1000, 'x') + R"("})";
  const std::pair<std::string, bool> cases[] = {
      {R"({"key":")" + key + '"' + body, true},
      {R"({"key":")" + key + '"', true},
      {R"({"key":"0123456789abcdefghiJ")" + body, false},
      {R"({"key":"0123456789abcdefghi")" + body, false},
      {R"({"key":"0123456789abcdefghij0")" + body, false},
      {R"({"key":"0123456789abcdefghij)", false},
      {R"({ "key":")" + key + '"' + body, false},
      {R"({"cmd":"greet","key":")" + key + R"("})", false},
      {"", false},
  };
  for (const auto& [envelope, leads] : cases)
    EXPECT_EQ(shell::envelope_leads_with_key(envelope, kKey), leads) << envelope.substr(0, 40);
  // 4194304 bytes is 4 × 1024 × 1024, the read limit this message names.
  EXPECT_EQ(shell::ipc_envelope_too_large_error(),
            "the command request is larger than 4194304 bytes, the most the channel reads");
}

// With a null authority, a plug-in command from the own page is still answered with the ACL
// refusal. An empty dispatcher is enough because nothing gets dispatched.
TEST(IpcRequest, WithoutAnAuthorityNoPluginCommandIsGranted) {
  std::vector<std::pair<bool, shell::Json>> replies;
  shell::IpcCall call{.message = {std::string(kKey), "plugin:window|title", shell::Json{}},
                      .page_url = std::string(kOwnPage),
                      .window_label = "main",
                      .webview_label = "main",
                      .webview = {},
                      .reply = [&](bool ok, const shell::Json& v) { replies.emplace_back(ok, v); }};
  // The key matches, so the call returns true even though the command is refused.
  EXPECT_TRUE(shell::handle_ipc_request(nullptr, kKey, std::move(call), {}));
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].second, refused("plugin:window|title"));
}

// classify_request_origin compares scheme and host without regard to case. A look-alike host such
// as localhost.evil, another scheme, about:blank or an empty URL is Remote.
TEST(IpcRequest, OriginIsOwnOnlyForTheBuiltInPageScheme) {
  using Kind = shell::RequestOrigin::Kind;
  const std::pair<std::string_view, Kind> cases[] = {
      {"shell://localhost/index.html", Kind::Own},
      {"SHELL://LOCALHOST/", Kind::Own},
      {"shell://shell.assets/logo.svg", Kind::Own},
      {"shell://localhost.evil/", Kind::Remote},
      {"shell://elsewhere/", Kind::Remote},
      {"https://localhost/", Kind::Remote},
      {"http://shell.localhost/", Kind::Remote},
      {"about:blank", Kind::Remote},
      {"", Kind::Remote},
  };
  for (const auto& [url, kind] : cases) {
    const auto origin = shell::classify_request_origin(url);
    EXPECT_EQ(origin.kind, kind) << url;
    // A Remote origin keeps the URL it was given, while an Own origin carries an empty url.
    EXPECT_EQ(origin.url, kind == Kind::Remote ? url : "") << url;
  }
}

TEST(IpcMessage, ReadsTheEnvelope) {
  auto message =
      shell::parse_ipc_message(R"({"key":"k","cmd":"greet","payload":{"name":"双线 \"x\"\n"}})");
  ASSERT_TRUE(message.ok()) << message.error().message;
  EXPECT_EQ(message->key, "k");
  EXPECT_EQ(message->command, "greet");
  // Non-ASCII text, escaped quotes and an escaped newline in the payload come through decoded.
  EXPECT_EQ(std::get<shell::Json>(message->payload), (shell::Json{{"name", "双线 \"x\"\n"}}));

  // No payload: an empty object. No key: an empty key, refused by the key check.
  message = shell::parse_ipc_message(R"({"cmd":"x"})");
  ASSERT_TRUE(message.ok());
  EXPECT_EQ(message->key, "");
  EXPECT_EQ(std::get<shell::Json>(message->payload), shell::Json::object());

  // A "bytes" field makes the payload RawBytes decoded from padded base64. An empty string gives
  // no bytes.
  const std::pair<std::string_view, std::vector<std::uint8_t>> bytes[] = {
      {"", {}}, {"AQ==", {1}}, {"AQI=", {1, 2}}, {"AQID", {1, 2, 3}}, {"/+8A", {0xFF, 0xEF, 0}}};
  for (const auto& [base64, expected] : bytes) {
    message =
        shell::parse_ipc_message(R"({"key":"k","cmd":"x","bytes":")" + std::string(base64) + "\"}");
    ASSERT_TRUE(message.ok()) << base64;
    ASSERT_TRUE(std::holds_alternative<shell::RawBytes>(message->payload));
    EXPECT_EQ(std::get<shell::RawBytes>(message->payload).bytes, expected) << base64;
  }

  // A lone surrogate, which the page's JSON.stringify writes as an escape, reads as U+FFFD;
  // a pair stays a character, and an escaped backslash starts no escape.
  const std::pair<std::string_view, std::string> texts[] = {
      {R"(x\ud800y)", "x\uFFFDy"},
      {R"(x\uDC00)", "x\uFFFD"},
      {R"(\ud800\ud800)", "\uFFFD\uFFFD"},
      {R"(\ud800\ud83d\ude00)", "\uFFFD😀"},
      {R"(\ud83d\ude00)", "😀"},
      {R"(\ude00\ud83d)", "\uFFFD\uFFFD"},
      {R"(\\ud800)", R"(\ud800)"},
      {R"(\"\ud800\n)", "\"\uFFFD\n"},
  };
  for (const auto& [escaped, text] : texts) {
    // The command goes through the same string decoding, so the lone surrogate in cmd also becomes
    // U+FFFD.
    message = shell::parse_ipc_message(R"({"key":"k","cmd":"c\ud800","payload":{"name":")" +
                                       std::string(escaped) + "\"}}");
    ASSERT_TRUE(message.ok()) << escaped;
    EXPECT_EQ(message->command, "c\uFFFD");
    EXPECT_EQ(std::get<shell::Json>(message->payload), (shell::Json{{"name", text}})) << escaped;
  }

  // Each of these is rejected: empty or non-JSON text, a top-level array or string, a missing or
  // non-string cmd, a non-string bytes field, and base64 with wrong padding or a character outside
  // its alphabet.
  for (const std::string_view bad :
       {"", "not json", "[]", "\"text\"", R"({"key":"k"})", R"({"key":"k","cmd":5})",
        R"({"cmd":"x","bytes":5})", R"({"cmd":"x","bytes":"AQ="})", R"({"cmd":"x","bytes":"A===")",
        R"({"cmd":"x","bytes":"AQ*=")"})
    EXPECT_FALSE(shell::parse_ipc_message(bad).ok()) << bad;
}

// The reply object is written with "ok" first and "value" second.
TEST(IpcReply, CarriesOkAndTheValue) {
  EXPECT_EQ(shell::encode_ipc_reply(true, "hi"), R"({"ok":true,"value":"hi"})");
  EXPECT_EQ(shell::encode_ipc_reply(false, shell::Json{{"a", 1}}),
            R"({"ok":false,"value":{"a":1}})");
  // A text that is not UTF-8 still makes an answer.
  EXPECT_EQ(shell::encode_ipc_reply(true, std::string("a\xFF")),
            "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
