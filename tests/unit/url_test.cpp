// Page addresses: parsing, the raw query, form-urlencoded pairs.
#include <gtest/gtest.h>

#include "shell/url.hpp"

namespace {

TEST(Url, SplitsWithoutDecoding) {
  const auto url = shell::parse_url("HTTPS://Play.Example:8443/a/b?x=%73&y=1#frag?x");
  ASSERT_TRUE(url.ok()) << url.error().message;
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->host, "play.example");
  EXPECT_EQ(url->port, 8443u);
  EXPECT_EQ(url->path, "/a/b");
  EXPECT_EQ(shell::url_query(*url), "x=%73&y=1");
  EXPECT_EQ(url->fragment, "frag?x");
  EXPECT_FALSE(shell::url_query(shell::parse_url("http://h/p#a?b").value()).has_value());
  EXPECT_EQ(shell::url_query(shell::parse_url("http://h/p?").value()), "");
  EXPECT_FALSE(shell::parse_url("not a url").ok());
  EXPECT_FALSE(shell::parse_url("").ok());
  EXPECT_FALSE(shell::parse_url(std::string_view("http://h/\0?q", 12)).ok());
}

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
    shell::QueryPairs pairs(c.query);
    std::vector<std::pair<std::string, std::string>> got;
    while (auto pair = shell::next_query_pair(pairs)) got.push_back(*pair);
    EXPECT_EQ(got, c.pairs) << c.query;
  }
}

}  // namespace
