/*
 * Cuts an address into its parts as views into the caller's text, so that text must outlive the
 * result. Only scheme, IPv6 brackets and port are checked. find_special_scheme looks a scheme up
 * in kSpecialSchemes, ignoring ASCII case.
 */
#include "core/url_parts.hpp"

#include <algorithm>
#include <utility>

namespace shell {

namespace {

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_scheme_char(char c) {
  return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
}

// Everything before `at`, and everything after it (empty when absent).
std::pair<std::string_view, std::string_view> cut(std::string_view text, std::size_t at) {
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + 1)};
}

// As the standard writes a port: a number up to 65535, no leading zero.
bool valid_port(std::string_view port) {
  // An empty port passes as zero, so "host:" with nothing after the colon is accepted; "08080" and
  // "65536" fail.
  if (port.size() > 5 || (port.size() > 1 && port[0] == '0')) return false;
  unsigned value = 0;
  for (const char c : port) {
    if (!is_digit(c)) return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535;
}

// "user:password@host:port"; false when the host or the port is malformed.
bool split_authority(std::string_view authority, UrlParts& parts) {
  // The last '@' ends the userinfo, so an '@' in the password stays there. User and password split
  // at the first ':'.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    const auto [user, password] = cut(userinfo, userinfo.find(':'));
    parts.username = user;
    parts.password = password;
    authority.remove_prefix(at + 1);
  }
  std::size_t host_end = authority.find(':');
  // A bracketed host runs through its ']', which must end the authority or precede the port's ':'.
  // Example: "[::1]:8080" gives host "[::1]" and port "8080".
  if (authority.starts_with('[')) {
    host_end = authority.find(']');
    if (host_end == std::string_view::npos) return false;
    ++host_end;
    if (host_end < authority.size() && authority[host_end] != ':') return false;
  }
  parts.host = authority.substr(0, host_end);
  if (host_end < authority.size()) parts.port = authority.substr(host_end + 1);
  return valid_port(parts.port);
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

const SpecialScheme* find_special_scheme(std::string_view scheme) {
  for (const SpecialScheme& special : kSpecialSchemes)
    if (std::equal(scheme.begin(), scheme.end(), special.name.begin(), special.name.end(),
                   [](char a, char b) { return ascii_lower(a) == b; }))
      return &special;
  return nullptr;
}

std::optional<UrlParts> split_url(std::string_view text) {
  std::optional<UrlParts> split;  // filled in place: one object, never copied
  const auto colon = text.find(':');
  // The scheme must start with a letter and hold only scheme characters before the first ':'. A
  // NUL after that ':' refuses the text.
  if (colon == 0 || colon == std::string_view::npos || !is_alpha(text[0]) ||
      !std::all_of(text.begin(), text.begin() + colon, is_scheme_char) ||
      text.find('\0', colon) != std::string_view::npos)
    return split;

  UrlParts& parts = split.emplace();
  parts.scheme = text.substr(0, colon);
  std::string_view rest = text.substr(colon + 1);
  // The fragment is cut first, so a '?' after the '#' stays in the fragment.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    parts.fragment = rest.substr(hash + 1);
    rest = rest.substr(0, hash);
  }
  if (const auto question = rest.find('?'); question != std::string_view::npos) {
    parts.query = rest.substr(question + 1);
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (!split_authority(rest.substr(0, slash), parts)) {
      split.reset();
      return split;
    }
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  parts.path = rest;
  return split;
}

}  // namespace shell
