// Page addresses: a parsed URL, its raw query, and form-urlencoded pairs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/result.hpp"

namespace shell {

// An absolute URL. `text` is the address as written; the parts are split from it, not decoded.
struct Url {
  std::string text;
  std::string scheme;  // lower case
  std::string host;    // lower case, brackets kept for IPv6; empty when the URL has no authority
  std::optional<unsigned> port;
  std::string path;
  std::optional<std::string> query;     // after the first '?' up to '#', as written
  std::optional<std::string> fragment;  // after the first '#'
};

// A page's address, read as the web view serializes it: split, never re-validated or decoded, so
// every address the web view loads is read ("?ref=100%" included) and "%61" stays "%61". Scheme
// and host are given in lower case. Refused: a text with no scheme or a NUL byte, which no
// serialization holds.
Result<Url> read_page_address(std::string_view text);

// One of the program's own compiled-in addresses, checked strictly by GLib's URI reader.
Result<Url> parse_url(std::string_view text);

// The query of a page address exactly as written (percent escapes kept), or none.
std::optional<std::string> url_query(const Url& url);

// Reads application/x-www-form-urlencoded pairs in order: '&' separates pairs, the first '='
// splits key and value, '+' is a space, percent escapes are decoded (a malformed escape is kept
// as written) and bytes that are not UTF-8 become U+FFFD.
class QueryPairs {
 public:
  explicit QueryPairs(std::string_view query) : rest_(query) {}
  std::optional<std::pair<std::string, std::string>> next();

 private:
  std::string_view rest_;
};

inline std::optional<std::pair<std::string, std::string>> next_query_pair(QueryPairs& pairs) {
  return pairs.next();
}

// Decodes one form-urlencoded component.
std::string form_decode(std::string_view text);

}  // namespace shell
