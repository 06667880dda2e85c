// Tests an address against a URL pattern, component by component.
#include <glib.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/glib_ptr.hpp"
#include "shell/authority.hpp"

namespace shell {

namespace {

// The address split as the URL standard presents it to a pattern.
struct UrlParts {
  std::string protocol, username, password, hostname, port, pathname, search, hash;
};

std::string lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp" || scheme == "file";
}

std::string_view default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return "80";
  if (scheme == "https" || scheme == "wss") return "443";
  if (scheme == "ftp") return "21";
  return {};
}

std::optional<UrlParts> split_address(std::string_view address) {
  if (address.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string text(address);
  glib::Chars scheme, user, password, host, path, query, fragment;
  gint port = -1;
  if (!g_uri_split_with_user(text.c_str(),
                             GUriFlags(G_URI_FLAGS_ENCODED | G_URI_FLAGS_HAS_PASSWORD),
                             &scheme.out(), &user.out(), &password.out(), nullptr, &host.out(),
                             &port, &path.out(), &query.out(), &fragment.out(), nullptr) ||
      !scheme)
    return std::nullopt;
  UrlParts parts;
  parts.protocol = lower(scheme.get());
  if (user) parts.username = user.get();
  if (password) parts.password = password.get();
  if (host) {
    parts.hostname = lower(host.get());
    if (parts.hostname.find(':') != std::string::npos) parts.hostname = "[" + parts.hostname + "]";
  }
  if (port >= 0) parts.port = std::to_string(port);
  if (parts.port == default_port(parts.protocol)) parts.port.clear();
  parts.pathname = path ? path.get() : "";
  if (parts.pathname.empty() && special_scheme(parts.protocol)) parts.pathname = "/";
  if (query) parts.search = query.get();
  if (fragment) parts.hash = fragment.get();
  return parts;
}

// Whether `input` is matched by the parts. reachable[p] says the parts seen so far can end at
// byte p; one pass per part keeps the test linear in the parts and at worst quadratic in the
// input (for a ":name" group), whatever the pattern.
bool component_matches(const PatternComponent& component, std::string_view input, char delimiter) {
  const std::size_t n = input.size();
  std::vector<char> reachable(n + 1, 0), next(n + 1, 0);
  reachable[0] = 1;
  for (const PatternPart& part : component) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    switch (part.kind) {
      case PatternPart::Kind::Fixed:
        for (std::size_t p = 0; p + part.text.size() <= n; ++p)
          if (reachable[p] && input.compare(p, part.text.size(), part.text) == 0)
            any = (next[p + part.text.size()] = 1);
        break;
      case PatternPart::Kind::Wildcard: {
        bool seen = false;
        for (std::size_t p = 0; p <= n; ++p) {
          seen = seen || reachable[p];
          if (seen) any = (next[p] = 1);
        }
        break;
      }
      case PatternPart::Kind::Segment:
        for (std::size_t p = 0; p < n; ++p) {
          if (!reachable[p]) continue;
          for (std::size_t q = p; q < n && (delimiter == '\0' || input[q] != delimiter); ++q) {
            if (next[q + 1]) break;  // already reached from an earlier start: so is the rest
            any = (next[q + 1] = 1);
          }
        }
        break;
    }
    if (!any) return false;
    reachable.swap(next);
  }
  return reachable[n] != 0;
}

}  // namespace

bool url_pattern_matches(const UrlPattern& pattern, std::string_view address) {
  const auto parts = split_address(address);
  if (!parts) return false;
  return component_matches(pattern.protocol, parts->protocol, '\0') &&
         component_matches(pattern.username, parts->username, '\0') &&
         component_matches(pattern.password, parts->password, '\0') &&
         component_matches(pattern.hostname, parts->hostname, '.') &&
         component_matches(pattern.port, parts->port, '\0') &&
         component_matches(pattern.pathname, parts->pathname, '/') &&
         component_matches(pattern.search, parts->search, '\0') &&
         component_matches(pattern.hash, parts->hash, '\0');
}

}  // namespace shell
