// Page loads: the game-page marker, the server text, the server title; hot-key names.
#include <gtest/gtest.h>

#include "page_scripts.hpp"
#include "server_title.hpp"
#include "shell/shortcut.hpp"

namespace {

using quellbrand::is_rtime_query;
using quellbrand::server_text;
using quellbrand::server_title;

// is_rtime_query looks for the exact bytes "rtime=" in the undecoded query. It therefore matches
// inside other keys or values, and misses upper case, a missing '=', a percent-escaped '=' or an
// inserted '+'.
TEST(PageLoad, GamePageMarkerIsAByteExactSubstringOfTheRawQuery) {
  struct Case {
    const char* query;
    bool marked;
  };
  const Case cases[] = {
      {"rtime=1", true},     {"artime=5", true}, {"x=rtime=", true},
      {"id=1&rtime=", true}, {"RTIME=1", false}, {"rtime", false},
      {"rtime%3D1", false},  {"", false},        {"r+time=1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_rtime_query(c.query), c.marked) << c.query;
}

// server_text takes the first parameter whose decoded key is exactly "domain", decodes its value,
// and removes every lower-case 's'. For example, "%7312" decodes to "s12" and becomes "12".
// Without such a key it returns nullopt.
TEST(PageLoad, ServerTextIsTheFirstDecodedDomainWithoutLowerCaseS) {
  struct Case {
    const char* query;
    std::optional<std::string> server;
  };
  const Case cases[] = {
      {"rtime=1&domain=s12s", "12"},
      {"rtime=1&domain=S12", "S12"},
      {"rtime=1&domain=%7312", "12"},
      {"rtime=1&domain=", ""},
      {"rtime=1&domain", ""},
      {"domain=7&rtime=1&domain=8", "7"},
      {"rtime=1&domain=a+b", "a b"},
      {"rtime=1&domain=%zz1%7", "%zz1%7"},  // a malformed escape stays as written
      {"rtime=1&%64omain=x", "x"},          // the key is decoded too
      {"rtime=1&Domain=5&domains=6", std::nullopt},
      {"rtime=1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(server_text(c.query), c.server) << c.query;
}

// The expected title is compared byte for byte: the server text and the current title are set
// inside fixed UTF-8 text.
TEST(PageLoad, ServerTitleWrapsTheCurrentTitleByteForByte) {
  const auto server = server_text("rtime=1&domain=s12");
  ASSERT_TRUE(server.has_value());
  const std::string expected =
      "\xE5\x8F\x8C\xE7\xBA\xBF"  // 双线
      "12"
      "\xE6\x9C\x8D - "  // 服 -
      "Quellbrand"
      " - \xE7\x8F\x80\xE5\xA2\xA8\xE6\xB8\xB8\xE6\x88\x8F"  // - 珀墨游戏
      "   |   "
      "\xE5\xB0\x8F\xE6\x8F\x90\xE7\xA4\xBA\xEF\xBC\x9A"                   // 小提示：
      "1.F11\xE9\x94\xAE\xE8\xBF\x9B\xE5\x85\xA5\xE5\x85\xA8\xE5\xB1\x8F"  // 1.F11键进入全屏
      "/Esc\xE9\x94\xAE\xE5\x8F\x96\xE6\xB6\x88\xE5\x85\xA8\xE5\xB1\x8F."  // /Esc键取消全屏.
      "  2.\xE6\x8C\x89"                                                   // 2.按
      "Ctrl+R\xE9\x94\xAE\xE5\x88\xB7\xE6\x96\xB0\xE6\xB8\xB8\xE6\x88\x8F.";  // Ctrl+R键刷新游戏.
  EXPECT_EQ(server_title(*server, "Quellbrand"), expected);
  EXPECT_EQ(quellbrand::kTitleTail.size(), 103u);
  // An empty server leaves "双线" directly before "服 - ".
  EXPECT_EQ(server_title("", "T").substr(0, 13), "双线服 - T");
}

// Both page scripts are checked in full and by length, so even a whitespace change fails.
TEST(PageLoad, PageScriptsAreTheFixedTexts) {
  EXPECT_EQ(quellbrand::kHideFullToolsScript.size(), 59u);
  EXPECT_EQ(quellbrand::kHideFullToolsScript,
            "document.querySelector('#full-tools').style.display='none';");
  EXPECT_EQ(quellbrand::kContextMenuBlocker.size(), 77u);
  EXPECT_EQ(quellbrand::kContextMenuBlocker,
            "\n  window.addEventListener(\"contextmenu\", (e) => e.preventDefault(), false);\n");
}

// Modifiers are joined to one key by '+' and matched without regard to case. "Esc" is another name
// for Escape. F1 to F24 are consecutive codes, and letters and digits count up from A and Digit0.
TEST(ShortcutKeys, NamesAreReadWithoutRegardToCase) {
  struct Case {
    const char* name;
    std::uint32_t modifiers;
    std::uint8_t key;
  };
  using namespace shell::shortcut_modifier;
  const Case cases[] = {
      {"f11", 0, shell::key_code::F11},
      {"F11", 0, shell::key_code::F11},
      {"escape", 0, shell::key_code::Escape},
      {"ESCAPE", 0, shell::key_code::Escape},
      {"Esc", 0, shell::key_code::Escape},
      {"f1", 0, shell::key_code::F1},
      {"F24", 0, shell::key_code::F1 + 23},
      {"a", 0, shell::key_code::A},
      {"7", 0, shell::key_code::Digit0 + 7},
      {"Shift+F11", Shift, shell::key_code::F11},
      {"ctrl+ALT+z", Control | Alt, shell::key_code::A + 25},
      {"control+super+space", Control | Super, shell::key_code::Space},
  };
  for (const auto& c : cases) {
    const auto key = shell::parse_shortcut_key(c.name);
    ASSERT_TRUE(key.ok()) << c.name << ": " << key.error().message;
    EXPECT_EQ(key->modifiers, c.modifiers) << c.name;
    EXPECT_EQ(key->key, c.key) << c.name;
  }
  // F11 and Escape are told apart by the key, and each combination has its own id.
  const auto f11 = shell::parse_shortcut_key("f11").value();
  EXPECT_NE(f11.key, shell::parse_shortcut_key("escape")->key);
  EXPECT_NE(f11.id, shell::parse_shortcut_key("escape")->id);
  EXPECT_NE(f11.id, shell::parse_shortcut_key("shift+f11")->id);
  EXPECT_EQ(f11.id, shell::parse_shortcut_key("F11")->id);
  // The name lists modifiers in a fixed order, Ctrl, Alt, Shift, whatever order they were given
  // in.
  EXPECT_EQ(shell::shortcut_key_name(shell::parse_shortcut_key("alt+shift+ctrl+f11").value()),
            "Ctrl+Alt+Shift+F11");
}

// Each of these is rejected: empty text, F numbers outside 1 to 24, a leading zero or trailing
// text, unknown names, an empty part beside '+', a repeated or unknown modifier, a modifier after
// the key, and leading whitespace.
TEST(ShortcutKeys, ABadNameIsAnError) {
  for (const char* name : {"", "f0", "f25", "f011", "f1x", "fx", "escapes", "shift+", "+f11",
                           "shift+shift+a", "hyper+a", "ab", "f11+shift", " f11"}) {
    const auto key = shell::parse_shortcut_key(name);
    EXPECT_FALSE(key.ok()) << '"' << name << '"';
  }
  // One bad name fails the whole call, and the error names the bad one.
  const auto builder = shell::add_shortcut_keys(shell::ShortcutBuilder{}, {"f11", "nokey"});
  ASSERT_FALSE(builder.ok());
  EXPECT_NE(builder.error().message.find("nokey"), std::string::npos);

  const auto both = shell::add_shortcut_keys(shell::ShortcutBuilder{}, {"f11", "escape"});
  ASSERT_TRUE(both.ok());
  // Keys are kept in the order they were given.
  ASSERT_EQ(both->keys.size(), 2u);
  EXPECT_EQ(both->keys[0].key, shell::key_code::F11);
  EXPECT_EQ(both->keys[1].key, shell::key_code::Escape);
}

// The argument is either "shortcuts" as an array of strings or "shortcut" as one string. Any other
// shape, including raw bytes, is an error.
TEST(ShortcutKeys, PageCommandArgument) {
  using shell::Json;
  EXPECT_EQ(shell::shortcut_names_argument(Json{{"shortcuts", {"f11", "a"}}}).value(),
            (std::vector<std::string>{"f11", "a"}));
  EXPECT_EQ(shell::shortcut_names_argument(Json{{"shortcut", "f11"}}).value(),
            (std::vector<std::string>{"f11"}));
  for (const Json& bad : {Json::object(), Json{{"shortcuts", "f11"}}, Json{{"shortcut", 11}},
                          Json{{"shortcuts", {"f11", 2}}}, Json::array()})
    EXPECT_FALSE(shell::shortcut_names_argument(bad).ok()) << bad.dump();
  EXPECT_FALSE(shell::shortcut_names_argument(shell::RawBytes{{1, 2}}).ok());
}

}  // namespace
