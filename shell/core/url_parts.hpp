// A page address split into its parts, as views into the text: no copy, no decoding.
#pragma once

#include <optional>
#include <string_view>

namespace shell {

struct UrlParts {
  std::string_view scheme;  // as written, without the ':'
  std::string_view username, password;
  std::string_view host;  // brackets kept for IPv6; empty when the address has no authority
  std::string_view port;  // digits, or empty
  std::string_view path;
  std::optional<std::string_view> query;     // after the first '?' up to '#'
  std::optional<std::string_view> fragment;  // after the first '#'
};

// Splits an address as a web view serializes it. The serialization is already in the URL
// standard's form, so it is only cut at its delimiters, never re-validated or normalized: a '%'
// that starts no escape is text like any other. What no serialization holds is refused: no
// scheme, a NUL byte, an unclosed IPv6 bracket, a port that is not a number up to 65535 written
// without a leading zero.
std::optional<UrlParts> split_url(std::string_view text);

// The URL standard's special schemes, with their default ports.
struct SpecialScheme {
  std::string_view name;
  std::string_view default_port;  // empty: none
};
inline constexpr SpecialScheme kSpecialSchemes[] = {
    {"http", "80"}, {"https", "443"}, {"ws", "80"}, {"wss", "443"}, {"ftp", "21"}, {"file", ""},
};

// The special scheme `scheme` names, without regard to ASCII case, or null.
const SpecialScheme* find_special_scheme(std::string_view scheme);

}  // namespace shell
