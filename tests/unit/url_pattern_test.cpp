// URL patterns read from constructor strings, and globs over window labels.
#include <gtest/gtest.h>

#include "shell/authority.hpp"

namespace {

TEST(UrlPattern, MatchesByComponent) {
  struct Case {
    std::string_view pattern;
    std::string_view address;
    bool matches;
  };
  const Case cases[] = {
      // The capability's form: https, one host, any path, query and fragment.
      {"https://www.pomo.example/*", "https://www.pomo.example/", true},
      {"https://www.pomo.example/*", "https://www.pomo.example", true},
      {"https://www.pomo.example/*", "https://WWW.Pomo.Example/a/b/c.html?x=1&y#frag", true},
      {"https://www.pomo.example/*", "https://www.pomo.example:443/a", true},
      {"https://www.pomo.example/*", "https://www.pomo.example:8443/a", false},
      {"https://www.pomo.example/*", "http://www.pomo.example/a", false},
      {"https://www.pomo.example/*", "wss://www.pomo.example/a", false},
      {"https://www.pomo.example/*", "https://www.pomo.example.evil/a", false},
      {"https://www.pomo.example/*", "https://evil.example/www.pomo.example/", false},
      {"https://www.pomo.example/*", "https://user:pw@www.pomo.example/", true},
      {"https://www.pomo.example/*", "not an address", false},
      {"https://www.pomo.example/*", "", false},
      // No path, an empty one or "/" all mean any path; an empty query or fragment any.
      {"https://h.example", "https://h.example/deep/path", true},
      {"https://h.example/", "https://h.example/deep/path", true},
      {"https://h.example/?#", "https://h.example/p?q#f", true},
      // A fixed path, query or fragment must match as a whole.
      {"https://h.example/a", "https://h.example/a", true},
      {"https://h.example/a", "https://h.example/a/b", false},
      {"https://h.example/a/*", "https://h.example/a/", true},
      {"https://h.example/a/*", "https://h.example/ab", false},
      {"https://h.example/x?q=1", "https://h.example/x?q=1", true},
      {"https://h.example/x?q=1", "https://h.example/x?q=2", false},
      {"https://h.example/x#top", "https://h.example/x#top", true},
      {"https://h.example/x#top", "https://h.example/x#bottom", false},
      // Named groups: one or more characters up to the component's delimiter.
      {"https://:sub.h.example/*", "https://www.h.example/", true},
      {"https://:sub.h.example/*", "https://a.b.h.example/", false},
      {"https://:sub.h.example/*", "https://h.example/", false},
      {"https://*.h.example/*", "https://a.b.h.example/", true},
      {"https://h.example/u/:id/edit", "https://h.example/u/42/edit", true},
      {"https://h.example/u/:id/edit", "https://h.example/u//edit", false},
      {"https://h.example/u/:id/edit", "https://h.example/u/4/2/edit", false},
      {"https://h.example/:a-:b", "https://h.example/x-y-z", true},
      // Ports, user names, escapes and other schemes.
      {"http://127.0.0.1:8080/*", "http://127.0.0.1:8080/x", true},
      {"http://127.0.0.1:8080/*", "http://127.0.0.1/x", false},
      {"http://127.0.0.1:80/*", "http://127.0.0.1/x", true},
      {"https://bob@h.example/*", "https://bob@h.example/", true},
      {"https://bob@h.example/*", "https://eve@h.example/", false},
      {"https://h.example/a\\*b", "https://h.example/a*b", true},
      {"https://h.example/a\\*b", "https://h.example/axxb", false},
      {"shell://localhost/*", "shell://localhost/index.html", true},
      {"*://h.example/*", "ftp://h.example/", true},
      {"https://h.example/é", "https://h.example/%C3%A9", true},
      // Every address the web view loads is tested, a '%' that starts no escape included.
      {"https://www.pomo.example/*", "https://www.pomo.example/game/?ref=100%&id=7", true},
      {"https://www.pomo.example/*", "https://www.pomo.example/x#50%", true},
      {"https://www.pomo.example/*", "https://www.pomo.example/a%zz", true},
      // The address's text as it is: an escape never stands for the character it encodes.
      {"https://h.example/admin", "https://h.example/%61dmin", false},
      {"https://h.example/admin/*", "https://h.example/%61dmin/x", false},
      {"https://h.example/x?debug=1", "https://h.example/x?%64ebug=1", false},
      {"https://h.example/x#top", "https://h.example/x#%74op", false},
      // Fixed text is encoded as the standard encodes each component.
      {"https://h.example/a\"b\\{c", "https://h.example/a%22b%7Bc", true},
      {"https://h.example/x?it's", "https://h.example/x?it%27s", true},
      {"https://h.example/x#a`b c", "https://h.example/x#a%60b%20c", true},
      {"https://a b@h.example/*", "https://a%20b@h.example/", true},
      {"http://h.example:0080/*", "http://h.example/x", true},
      // An IPv6 literal: its colons are escaped, or they would start group names; it is compared
      // in lower case, and a group inside it stops at nothing but the host's dots.
      {"https://[\\:\\:ABC]/*", "https://[::abc]/", true},
      {"https://[\\:\\:ABC]/*", "https://[::1]/", false},
      {"https://[\\:\\:1]:9000/*", "https://[::1]:9000/a", true},
      {"https://[\\:\\:1]:9000/*", "https://[::1]/a", false},
      {"https://[\\:\\:AB\\::num]/*", "https://[::ab:1]/", true},
      {"https://[\\:\\:AB\\::num]/*", "https://[::ac:1]/", false},
      {"https://[:address]/*", "https://[::1]/", true},
      {"https://[:address]/*", "https://127.0.0.1/", false},
  };
  for (const Case& c : cases) {
    const auto pattern = shell::parse_url_pattern(c.pattern);
    ASSERT_TRUE(pattern.ok()) << c.pattern << ": " << pattern.error().message;
    EXPECT_EQ(shell::url_pattern_matches(*pattern, c.address), c.matches)
        << c.pattern << " ~ " << c.address;
  }
}

TEST(UrlPattern, RefusesWhatItCannotRead) {
  for (const std::string_view text :
       {"", "/relative/*", "www.pomo.example/*", "://h/", "ht tp://h/", "1http://h/",
        "https://h/(\\d+)", "https://h/{a,b}", "https://h/:id?", "https://h/:id+", "https://h/**",
        "https://h/*?q=1", "https://h:80a/", "https://h/x\\", "https://h/:a/:a", "https://h o/",
        "https://h:8x/", "https://h:65536/",
        // Host names the standard refuses: forbidden code points, an IPv6 literal out of place.
        "https://bad[hostname/*", "https://bad]hostname/*", "https://*\\:1]/*",
        "https://bad%hostname/*", "https://bad^hostname/*", "https://bad|hostname/*",
        "https://bad\\\\hostname/*", "https://[\\:\\:1g]/*", "https://[1.2.3.4]/*",
        "https://[\\:\\:xY\\::num]/*",
        // A ':' that starts no group name, inside a component: an IPv6 literal must escape its
        // colons ("[::ABC]" would otherwise hold the group "ABC" and match "[::1]").
        "https://[::ABC]/*", "https://[::1]:9000/*", "https://h/a:1", "https://a:1:2@h/",
        "https://h/x?t=1:2", "https://h/#a:"})
    EXPECT_FALSE(shell::parse_url_pattern(text).ok()) << text;
}

TEST(UrlPattern, ReadsComponentsLeftOpen) {
  const auto pattern = shell::parse_url_pattern("https://www.pomo.example/*");
  ASSERT_TRUE(pattern.ok());
  using Kind = shell::PatternPart::Kind;
  const shell::PatternComponent any = {{Kind::Wildcard, {}}};
  EXPECT_EQ(pattern->protocol.size(), 1u);
  EXPECT_EQ(pattern->protocol[0].text, "https");
  EXPECT_EQ(pattern->hostname[0].text, "www.pomo.example");
  EXPECT_TRUE(pattern->port.empty());  // the default port only
  for (const auto* component :
       {&pattern->username, &pattern->password, &pattern->search, &pattern->hash}) {
    ASSERT_EQ(component->size(), 1u);
    EXPECT_EQ((*component)[0].kind, Kind::Wildcard);
  }
  ASSERT_EQ(pattern->pathname.size(), 2u);
  EXPECT_EQ(pattern->pathname[0].text, "/");
  EXPECT_EQ(pattern->pathname[1].kind, Kind::Wildcard);
}

TEST(WindowGlob, MatchesLabels) {
  struct Case {
    std::string_view glob;
    std::string_view label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},     {"main", "Main", false},
      {"main", "main2", false},   {"main", "", false},
      {"main*", "main-2", true},  {"*", "anything", true},
      {"m?in", "main", true},     {"[mn]ain", "nain", true},
      {"[!m]ain", "main", false}, {"\\*", "*", true},
      {"\\*", "x", false},        {"main", std::string_view("main\0x", 6), false},
  };
  for (const Case& c : cases) {
    const auto glob = shell::parse_window_glob(c.glob);
    ASSERT_TRUE(glob.ok()) << c.glob;
    EXPECT_EQ(glob->text(), c.glob);
    EXPECT_EQ(glob->matches(c.label), c.matches) << c.glob << " ~ " << c.label;
  }
  for (const std::string_view bad : {std::string_view("[main"), std::string_view("main\\"),
                                     std::string_view("a[]"), std::string_view("a\0b", 3)})
    EXPECT_FALSE(shell::parse_window_glob(bad).ok()) << bad;
}

}  // namespace
