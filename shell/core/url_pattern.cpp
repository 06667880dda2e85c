// Reads a URL pattern from a constructor string ("https://host/*") into its components. The
// pattern syntax understood here is what the page capability needs: fixed text, backslash
// escapes, "*" and ":name" groups. Regular-expression groups, "{...}" and the modifiers "?",
// "+" and "*" after a group are refused rather than half understood.
#include <algorithm>
#include <cctype>
#include <set>

#include "core/url_pattern_match.hpp"
#include "shell/authority.hpp"

namespace shell {

namespace {

struct Token {
  enum class Kind { Char, Wildcard, Name };
  Kind kind = Kind::Char;
  std::string text;  // Char: one byte; Name: the group's name
  bool escaped = false;
};

bool name_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}
bool name_part(char c) {
  return name_start(c) || std::isdigit(static_cast<unsigned char>(c));
}

Result<std::vector<Token>> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') {
      if (i + 1 >= text.size()) return make_error("it ends in a lone backslash");
      tokens.push_back({Token::Kind::Char, std::string(1, text[++i]), true});
    } else if (c == '*') {
      const bool after_group = !tokens.empty() && tokens.back().kind != Token::Kind::Char;
      if (after_group) return make_error("modifiers after a group are not supported");
      tokens.push_back({Token::Kind::Wildcard, {}, false});
    } else if (c == ':' && i + 1 < text.size() && name_start(text[i + 1])) {
      std::size_t end = i + 1;
      while (end < text.size() && name_part(text[end])) ++end;
      tokens.push_back({Token::Kind::Name, std::string(text.substr(i + 1, end - i - 1)), false});
      i = end - 1;
    } else if (c == '(' || c == ')') {
      return make_error("regular-expression groups are not supported");
    } else if (c == '{' || c == '}') {
      return make_error("\"{...}\" groups are not supported");
    } else if ((c == '+' || c == '?') && !tokens.empty() &&
               tokens.back().kind != Token::Kind::Char) {
      return make_error("modifiers after a group are not supported");
    } else {
      tokens.push_back({Token::Kind::Char, std::string(1, c), false});
    }
  }
  return tokens;
}

using Span = std::pair<std::size_t, std::size_t>;  // [begin, end) in the token list

bool is_char(const std::vector<Token>& tokens, std::size_t i, char c) {
  return i < tokens.size() && tokens[i].kind == Token::Kind::Char && !tokens[i].escaped &&
         tokens[i].text[0] == c;
}

// First unescaped occurrence of one of `stops` in [from, to), or `to`.
std::size_t find_char(const std::vector<Token>& tokens, std::size_t from, std::size_t to,
                      std::string_view stops) {
  for (std::size_t i = from; i < to; ++i)
    for (const char c : stops)
      if (is_char(tokens, i, c)) return i;
  return to;
}

// The host's ':' that starts the port, skipping an IPv6 literal in brackets.
std::size_t find_port_colon(const std::vector<Token>& tokens, std::size_t from, std::size_t to) {
  bool in_brackets = false;
  for (std::size_t i = from; i < to; ++i) {
    if (is_char(tokens, i, '[')) in_brackets = true;
    if (is_char(tokens, i, ']')) in_brackets = false;
    if (!in_brackets && is_char(tokens, i, ':')) return i;
  }
  return to;
}

PatternComponent to_component(const std::vector<Token>& tokens, Span span) {
  PatternComponent component;
  for (std::size_t i = span.first; i < span.second; ++i) {
    const Token& token = tokens[i];
    if (token.kind == Token::Kind::Char) {
      if (component.empty() || component.back().kind != PatternPart::Kind::Fixed)
        component.push_back({PatternPart::Kind::Fixed, {}});
      component.back().text += token.text;
    } else {
      component.push_back({token.kind == Token::Kind::Wildcard ? PatternPart::Kind::Wildcard
                                                               : PatternPart::Kind::Segment,
                           token.text});
    }
  }
  return component;
}

PatternComponent wildcard() {
  return {{PatternPart::Kind::Wildcard, {}}};
}

bool is_empty_or(const PatternComponent& component, std::string_view only) {
  return component.empty() ||
         (component.size() == 1 && component[0].kind == PatternPart::Kind::Fixed &&
          component[0].text == only);
}

void lower_fixed(PatternComponent& component) {
  for (auto& part : component)
    if (part.kind == PatternPart::Kind::Fixed)
      for (auto& c : part.text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Fixed text is compared with addresses as the URL standard writes them, so it is percent-encoded
// as the standard encodes that component: C0 controls, bytes above '~' and `also`.
void percent_encode_fixed(PatternComponent& component, std::string_view also) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (auto& part : component) {
    if (part.kind != PatternPart::Kind::Fixed) continue;
    std::string encoded;
    for (const char c : part.text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte > 0x7E || also.find(c) != std::string_view::npos) {
        encoded += '%';
        encoded += kHex[byte >> 4];
        encoded += kHex[byte & 0xF];
      } else {
        encoded += c;
      }
    }
    part.text = std::move(encoded);
  }
}

// The standard's sets beyond C0 controls and non-ASCII.
constexpr std::string_view kQuerySet = " \"#<>";
constexpr std::string_view kSpecialQuerySet = " \"#<>'";
constexpr std::string_view kPathSet = " \"#<>?`{}";
constexpr std::string_view kUserinfoSet = " \"#<>?`{}/:;=@[\\]^|";
constexpr std::string_view kFragmentSet = " \"<>`";

// Checks each fixed run with `valid`, which may also rewrite it into its canonical form.
Result<void> check_fixed(PatternComponent& component, std::string_view what,
                         bool (*valid)(std::string&)) {
  for (auto& part : component)
    if (part.kind == PatternPart::Kind::Fixed && !valid(part.text))
      return make_error("invalid " + std::string(what) + " \"" + part.text + "\"");
  return {};
}

// A run of a scheme starts the way a scheme does.
bool valid_scheme(std::string& text) {
  return std::isalpha(static_cast<unsigned char>(text[0])) &&
         std::all_of(text.begin(), text.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
         });
}

// No forbidden host code point, nor what a domain forbids on top ('%', controls, DEL).
bool valid_host(std::string& text) {
  static constexpr std::string_view kForbidden = "#%/:<>?@[\\]^|";
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte != 0x7F && kForbidden.find(c) == std::string_view::npos;
  });
}

// An IPv6 literal in brackets: hex digits and colons.
bool valid_ipv6_host(std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == '[' || c == ']' || c == ':';
  });
}

// A port is a number up to 65535, written without leading zeros.
bool valid_port(std::string& text) {
  if (text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      }))
    return false;
  const unsigned long value = std::stoul(text);
  if (value > 65535) return false;
  text = std::to_string(value);
  return true;
}

bool starts_ipv6(const std::vector<Token>& tokens, Span span) {
  return span.first < span.second && tokens[span.first].kind == Token::Kind::Char &&
         tokens[span.first].text[0] == '[';
}

// Whether the protocol pattern admits a special scheme, whose paths and queries are encoded
// differently.
bool admits_special_scheme(const PatternComponent& protocol) {
  return std::any_of(
      std::begin(kSpecialSchemes), std::end(kSpecialSchemes),
      [&](const SpecialScheme& special) { return component_matches(protocol, special.name); });
}

Result<void> check_names(const UrlPattern& pattern) {
  for (const PatternComponent* component :
       {&pattern.protocol, &pattern.username, &pattern.password, &pattern.hostname, &pattern.port,
        &pattern.pathname, &pattern.search, &pattern.hash}) {
    std::set<std::string> names;
    for (const auto& part : *component)
      if (part.kind == PatternPart::Kind::Segment && !names.insert(part.text).second)
        return make_error("the group name \"" + part.text + "\" is used twice");
  }
  return {};
}

std::string_view default_port(const PatternComponent& protocol) {
  if (protocol.size() != 1 || protocol[0].kind != PatternPart::Kind::Fixed) return {};
  const SpecialScheme* special = find_special_scheme(protocol[0].text);
  return special ? special->default_port : std::string_view{};
}

Result<UrlPattern> read_pattern(const std::vector<Token>& tokens) {
  const std::size_t end = tokens.size();
  const std::size_t colon = find_char(tokens, 0, end, ":");
  if (colon == end) return make_error("it has no scheme, and there is no base address");
  if (colon == 0) return make_error("its scheme is empty");

  // A ':' that starts no group name only separates the scheme, the password and the port.
  // Inside a component the standard's pattern reader refuses it, so "[::1]" is written
  // "[\\:\\:1]" and never reads as a group that would match other hosts.
  bool bare_colon = false;
  const auto component = [&](Span span) {
    bare_colon = bare_colon || find_char(tokens, span.first, span.second, ":") != span.second;
    return to_component(tokens, span);
  };

  UrlPattern pattern;
  pattern.protocol = component({0, colon});
  // Components the text leaves open match anything.
  pattern.username = pattern.password = pattern.hostname = pattern.port = wildcard();
  std::optional<PatternComponent> pathname, search, hash;
  bool ipv6_host = false;

  std::size_t at = colon + 1;
  if (is_char(tokens, at, '/') && is_char(tokens, at + 1, '/')) {
    const std::size_t authority_begin = at + 2;
    const std::size_t authority_end = find_char(tokens, authority_begin, end, "/?#");
    std::size_t host_begin = authority_begin;
    pattern.username = pattern.password = wildcard();
    if (const std::size_t user_end = find_char(tokens, authority_begin, authority_end, "@");
        user_end != authority_end) {
      const std::size_t password_colon = find_char(tokens, authority_begin, user_end, ":");
      pattern.username = component({authority_begin, password_colon});
      if (password_colon != user_end) pattern.password = component({password_colon + 1, user_end});
      host_begin = user_end + 1;
    }
    const std::size_t port_colon = find_port_colon(tokens, host_begin, authority_end);
    pattern.hostname = component({host_begin, port_colon});
    ipv6_host = starts_ipv6(tokens, {host_begin, port_colon});
    pattern.port = port_colon == authority_end ? PatternComponent{}
                                               : component({port_colon + 1, authority_end});
    at = authority_end;
  }
  const std::size_t search_at = find_char(tokens, at, end, "?#");
  if (search_at > at) pathname = component({at, search_at});
  std::size_t hash_at = search_at;
  if (is_char(tokens, search_at, '?')) {
    hash_at = find_char(tokens, search_at + 1, end, "#");
    search = component({search_at + 1, hash_at});
  }
  if (is_char(tokens, hash_at, '#')) hash = component({hash_at + 1, end});

  // A query or fragment left open or empty matches any; so does a path left open, empty or "/".
  pattern.pathname = pathname && !is_empty_or(*pathname, "/") ? *pathname : wildcard();
  pattern.search = search && !search->empty() ? *search : wildcard();
  pattern.hash = hash && !hash->empty() ? *hash : wildcard();

  if (bare_colon) return make_error("a ':' that starts no group name must be escaped as \"\\:\"");
  lower_fixed(pattern.protocol);
  lower_fixed(pattern.hostname);
  if (auto r = check_fixed(pattern.protocol, "scheme", valid_scheme); !r) return r.error();
  if (auto r = check_fixed(pattern.hostname, "host", ipv6_host ? valid_ipv6_host : valid_host); !r)
    return r.error();
  if (auto r = check_fixed(pattern.port, "port", valid_port); !r) return r.error();
  if (is_empty_or(pattern.port, default_port(pattern.protocol))) pattern.port.clear();
  const bool special = admits_special_scheme(pattern.protocol);
  percent_encode_fixed(pattern.username, kUserinfoSet);
  percent_encode_fixed(pattern.password, kUserinfoSet);
  // The path of a special scheme is encoded as a path, another scheme's as an opaque path:
  // controls and non-ASCII only.
  percent_encode_fixed(pattern.pathname, special ? kPathSet : std::string_view{});
  percent_encode_fixed(pattern.search, special ? kSpecialQuerySet : kQuerySet);
  percent_encode_fixed(pattern.hash, kFragmentSet);
  if (auto r = check_names(pattern); !r) return r.error();
  return pattern;
}

}  // namespace

Result<UrlPattern> parse_url_pattern(std::string_view text) {
  auto tokens = tokenize(text);
  auto pattern = tokens ? read_pattern(*tokens) : Result<UrlPattern>(tokens.error());
  if (!pattern)
    return make_error("invalid URL pattern \"" + std::string(text) +
                      "\": " + pattern.error().message);
  return pattern;
}

}  // namespace shell
