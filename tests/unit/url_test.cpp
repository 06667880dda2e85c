// Page addresses: parsing, the raw query, form-urlencoded pairs.
#include <gtest/gtest.h>

#include "shell/url.hpp"

namespace {

// A page's address is cut at its delimiters and kept as the web view wrote it.
TEST(PageAddress, IsSplitAsWrittenNeverDecodedOrRefused) {
  struct Case {
    std::string_view address;
    std::string_view scheme, host;
    std::optional<unsigned> port;
    std::string_view path;
    std::optional<std::string_view> query, fragment;
  };
  // Scheme and host are lower-cased, and a missing port stays empty. The path, query and fragment
  // keep their text, escapes included, and a '?' after '#' belongs to the fragment.
  const Case cases[] = {
      {"HTTPS://Play.Example:8443/a/b?x=%73&y=1#frag?x", "https", "play.example", 8443, "/a/b",
       "x=%73&y=1", "frag?x"},
      // A '%' that starts no escape is text like any other.
      {"http://h/game/play/?ref=100%&id=7", "http", "h", {}, "/game/play/", "ref=100%&id=7", {}},
      {"http://h/game/?rtime=1&domain=s12&bonus=50%",
       "http",
       "h",
       {},
       "/game/",
       "rtime=1&domain=s12&bonus=50%",
       {}},
      {"http://h/p#50%", "http", "h", {}, "/p", {}, "50%"},
      {"http://h/a%zz", "http", "h", {}, "/a%zz", {}, {}},
      // Escapes of unreserved characters stay escaped.
      {"http://h/%61dmin?%64ebug=1", "http", "h", {}, "/%61dmin", "%64ebug=1", {}},
      {"http://h/p#a?b", "http", "h", {}, "/p", {}, "a?b"},
      {"http://h/p?", "http", "h", {}, "/p", "", {}},
      {"http://u:pw@[::1]:9000/p", "http", "[::1]", 9000, "/p", {}, {}},
      {"shell://localhost/index.html", "shell", "localhost", {}, "/index.html", {}, {}},
      {"about:blank", "about", "", {}, "blank", {}, {}},
      {"data:text/html,<b>?x#y", "data", "", {}, "text/html,<b>", "x", "y"},
  };
  for (const Case& c : cases) {
    const auto url = shell::read_page_address(c.address);
    ASSERT_TRUE(url.ok()) << c.address;
    // The whole address is kept verbatim in text, alongside the pieces split from it.
    EXPECT_EQ(url->text, c.address);
    EXPECT_EQ(url->scheme, c.scheme) << c.address;
    EXPECT_EQ(url->host, c.host) << c.address;
    EXPECT_EQ(url->port, c.port) << c.address;
    EXPECT_EQ(url->path, c.path) << c.address;
    // The query is read through url_query rather than from a field.
    EXPECT_EQ(shell::url_query(*url), c.query) << c.address;
    EXPECT_EQ(url->fragment, c.fragment) << c.address;
  }
  // What no serialization holds.
  for (const std::string_view text :
       {std::string_view(""), std::string_view("not a url"), std::string_view("1http://h/"),
        std::string_view("http://h/\0?q", 12), std::string_view("http://[::1/"),
        std::string_view("http://h:99999/"), std::string_view("http://h:8x/"),
        std::string_view("http://h:080/")})
    EXPECT_FALSE(shell::read_page_address(text).ok()) << text;
}

// The program's own compiled-in addresses are held to GLib's stricter reading.
TEST(OwnAddress, IsReadStrictly) {
  const auto url = shell::parse_url("https://Play.Example:8443/a?x=%73#f");
  ASSERT_TRUE(url.ok()) << url.error().message;
  EXPECT_EQ(url->host, "play.example");
  EXPECT_EQ(url->port, 8443u);
  EXPECT_EQ(shell::url_query(*url), "x=%73");
  EXPECT_FALSE(shell::parse_url("not a url").ok());
  EXPECT_FALSE(shell::parse_url("http://h/a%zz").ok());
}

// Pairs split on '&' and then at the first '='. A part without '=' gets an empty value, and the
// empty part in "&&" is skipped. '+' becomes a space, valid escapes are decoded and malformed ones
// stay as written. Invalid UTF-8 is replaced: %E0%80%80 yields three replacements, while the
// cut-short %E5%8F yields one.
TEST(QueryPairs, DecodeAsFormUrlencoded) {
  struct Case {
    const char* query;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  const Case cases[] = {
      {"", {}},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a&&b=", {{"a", ""}, {"b", ""}}},
      {"k=v=w", {{"k", "v=w"}}},
      {"d=a+b%20c", {{"d", "a b c"}}},
      {"%64omain=%7312", {{"domain", "s12"}}},
      {"x=%zz%4&y=%", {{"x", "%zz%4"}, {"y", "%"}}},  // malformed escapes stay
      {"n=%E5%8F%8C%E7%BA%BF", {{"n", "双线"}}},
      {"n=%FF", {{"n", "\xEF\xBF\xBD"}}},                                  // not UTF-8
      {"n=a%00b", {{"n", std::string("a\0b", 3)}}},                        // NUL is a character
      {"n=%E0%80%80", {{"n", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}}},    // overlong: one each
      {"n=%ED%A0%80x", {{"n", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"}}},  // a surrogate
      {"n=%E5%8F", {{"n", "\xEF\xBF\xBD"}}},                               // cut short: one
      {"n=%F0%9F%98%80", {{"n", "\xF0\x9F\x98\x80"}}},
  };
  for (const auto& c : cases) {
    // QueryPairs reads from the query text. next_query_pair yields one decoded pair per call and
    // an empty result once the text is used up, which ends the loop.
    shell::QueryPairs pairs(c.query);
    std::vector<std::pair<std::string, std::string>> got;
    while (auto pair = shell::next_query_pair(pairs)) got.push_back(*pair);
    EXPECT_EQ(got, c.pairs) << c.query;
  }
}

}  // namespace
