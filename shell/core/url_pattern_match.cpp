// Tests an address against a URL pattern, component by component, on the address's own text.
#include "core/url_pattern_match.hpp"

#include <algorithm>
#include <vector>

namespace shell {

namespace {

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Scheme and host are compared without regard to ASCII case (the pattern's are in lower case
// already); everything else byte for byte, escapes as written.
inline bool same_text(std::string_view input, std::string_view fixed, bool fold_case) {
  if (input == fixed) return true;  // the common case: a serialization writes both in lower case
  return fold_case && input.size() == fixed.size() &&
         std::equal(input.begin(), input.end(), fixed.begin(),
                    [](char a, char b) { return ascii_lower(a) == b; });
}

// Where `fixed` first occurs in input[from, to), or npos.
std::size_t find_text(std::string_view input, std::size_t from, std::size_t to,
                      std::string_view fixed, bool fold_case) {
  for (std::size_t p = from; p + fixed.size() <= to; ++p)
    if (same_text(input.substr(p, fixed.size()), fixed, fold_case)) return p;
  return std::string_view::npos;
}

bool has_groups(const PatternComponent& component) {
  return std::any_of(component.begin(), component.end(), [](const PatternPart& part) {
    return part.kind == PatternPart::Kind::Segment;
  });
}

// Fixed text and "*" only. Fixed runs never touch (the reader merges them), so the pattern is
// prefix, "*", middle pieces separated by "*", "*", suffix: the prefix and the suffix pin both
// ends, and taking each middle piece at its first occurrence leaves the most room for the rest.
// Linear in the input for each piece, and nothing is allocated.
bool wildcards_match(const PatternComponent& component, std::string_view input, bool fold_case) {
  const auto is_wildcard = [](const PatternPart& part) {
    return part.kind == PatternPart::Kind::Wildcard;
  };
  const auto first = std::find_if(component.begin(), component.end(), is_wildcard);
  if (first == component.end())
    return component.empty() ? input.empty() : same_text(input, component[0].text, fold_case);
  const auto last = std::find_if(component.rbegin(), component.rend(), is_wildcard).base() - 1;

  std::size_t begin = 0, end = input.size();
  if (first != component.begin()) {
    const std::string_view prefix = component.front().text;
    if (prefix.size() > end || !same_text(input.substr(0, prefix.size()), prefix, fold_case))
      return false;
    begin = prefix.size();
  }
  if (last + 1 != component.end()) {
    const std::string_view suffix = component.back().text;
    if (suffix.size() > end - begin ||
        !same_text(input.substr(end - suffix.size()), suffix, fold_case))
      return false;
    end -= suffix.size();
  }
  for (auto part = first; part != last; ++part) {
    if (is_wildcard(*part)) continue;
    const auto at = find_text(input, begin, end, part->text, fold_case);
    if (at == std::string_view::npos) return false;
    begin = at + part->text.size();
  }
  return true;
}

// With ":name" groups (one or more characters up to the component's delimiter). reachable[p]
// says the parts seen so far can end at byte p; one pass per part keeps the test linear in the
// parts and at worst quadratic in the input, whatever the pattern.
bool groups_match(const PatternComponent& component, std::string_view input, char delimiter,
                  bool fold_case) {
  const std::size_t n = input.size();
  std::vector<char> reachable(n + 1, 0), next(n + 1, 0);
  reachable[0] = 1;
  for (const PatternPart& part : component) {
    std::fill(next.begin(), next.end(), 0);
    bool any = false;
    switch (part.kind) {
      case PatternPart::Kind::Fixed:
        for (std::size_t p = 0; p + part.text.size() <= n; ++p)
          if (reachable[p] && same_text(input.substr(p, part.text.size()), part.text, fold_case))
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

bool any_component_test(const PatternComponent& component, std::string_view input, char delimiter,
                        bool fold_case) {
  return has_groups(component) ? groups_match(component, input, delimiter, fold_case)
                               : wildcards_match(component, input, fold_case);
}

// The common cases, "*" and one fixed text, are decided in line: a request tests eight
// components for each of its records.
inline bool component_test(const PatternComponent& component, std::string_view input,
                           char delimiter = '\0', bool fold_case = false) {
  if (component.empty()) return input.empty();
  if (component.size() == 1 && component[0].kind == PatternPart::Kind::Wildcard) return true;
  if (component.size() == 1 && component[0].kind == PatternPart::Kind::Fixed)
    return same_text(input, component[0].text, fold_case);
  return any_component_test(component, input, delimiter, fold_case);
}

}  // namespace

bool component_matches(const PatternComponent& component, std::string_view input, char delimiter,
                       bool fold_case) {
  return component_test(component, input, delimiter, fold_case);
}

bool url_pattern_matches(const UrlPattern& pattern, const UrlParts& address) {
  // As the URL standard writes them: a special scheme's empty path is "/", and its default port
  // is no port.
  const SpecialScheme* special = find_special_scheme(address.scheme);
  const std::string_view path = address.path.empty() && special ? "/" : address.path;
  const std::string_view port =
      special && address.port == special->default_port ? "" : address.port;
  return component_test(pattern.protocol, address.scheme, '\0', true) &&
         component_test(pattern.username, address.username) &&
         component_test(pattern.password, address.password) &&
         component_test(pattern.hostname, address.host, '.', true) &&
         component_test(pattern.port, port) && component_test(pattern.pathname, path, '/') &&
         component_test(pattern.search, address.query.value_or("")) &&
         component_test(pattern.hash, address.fragment.value_or(""));
}

bool url_pattern_matches(const UrlPattern& pattern, std::string_view address) {
  const auto parts = split_url(address);
  return parts && url_pattern_matches(pattern, *parts);
}

}  // namespace shell
