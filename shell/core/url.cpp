/*
 * Reads page addresses two ways. read_page_address cuts a web view's serialized address with
 * split_url and only lowercases scheme and host. parse_url runs GLib's parser over any text and
 * requires a host for web schemes. Both keep path, query and fragment as written. form_decode and
 * QueryPairs decode form-encoded query text through a lossy UTF-8 reader, so their results are
 * valid UTF-8.
 */
#include "shell/url.hpp"

#include <glib.h>

#include <charconv>

#include "core/glib_ptr.hpp"
#include "core/url_parts.hpp"

namespace shell {

namespace {

using UriPtr = glib::Owned<GUri, g_uri_unref>;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

// Decodes UTF-8 as the Encoding Standard does: every maximal ill-formed subsequence becomes one
// U+FFFD, and NUL is an ordinary character.
std::string utf8_lossy(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  std::size_t start = 0;  // where the sequence being read began
  int needed = 0, seen = 0;
  // lower and upper bound the next continuation byte. The lead bytes E0, ED, F0 and F4 narrow them
  // for that one byte, refusing overlong forms, surrogates and values above U+10FFFF.
  unsigned lower = 0x80, upper = 0xBF;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      start = i;
      if (b <= 0x7F) {
        out += static_cast<char>(b);
      } else if (b >= 0xC2 && b <= 0xDF) {
        needed = 1;
      } else if (b >= 0xE0 && b <= 0xEF) {
        if (b == 0xE0) lower = 0xA0;
        if (b == 0xED) upper = 0x9F;
        needed = 2;
      } else if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) lower = 0x90;
        if (b == 0xF4) upper = 0x8F;
        needed = 3;
      } else {
        out += kReplacement;
      }
      continue;
    }
    // Example: E2 82 41 gives one U+FFFD for E2 82, then 41 is read again as "A".
    if (b < lower || b > upper) {
      // The sequence ends before this byte, which is read again on its own.
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      out += kReplacement;
      --i;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    // A sequence is copied only once complete, so a broken one leaves no stray bytes behind.
    if (++seen == needed) {
      out.append(bytes.substr(start, i + 1 - start));
      needed = seen = 0;
    }
  }
  // Input ending inside a sequence gives one U+FFFD for it.
  if (needed != 0) out += kReplacement;
  return out;
}

}  // namespace

// Example: "a%2Bb+c" decodes to "a+b c". A '%' without two hex digits after it stays as written.
std::string form_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  return utf8_lossy(bytes);
}

std::optional<std::pair<std::string, std::string>> QueryPairs::next() {
  while (!rest_.empty()) {
    const auto amp = rest_.find('&');
    const std::string_view pair = rest_.substr(0, amp);
    rest_ = amp == std::string_view::npos ? std::string_view{} : rest_.substr(amp + 1);
    // Empty pairs from "&&" or a trailing "&" are skipped, and a pair splits at its first '='
    // only. So "a=1&&b" yields (a, "1") then (b, "").
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) return std::pair{form_decode(pair), std::string{}};
    return std::pair{form_decode(pair.substr(0, eq)), form_decode(pair.substr(eq + 1))};
  }
  return std::nullopt;
}

Result<Url> read_page_address(std::string_view text) {
  const auto parts = split_url(text);
  if (!parts) return make_error("not a page address");
  Url url;
  url.text = std::string(text);
  // Only scheme and host are lowercased; path, query and fragment stay undecoded.
  url.scheme = lower(parts->scheme);
  url.host = lower(parts->host);
  if (!parts->port.empty()) {
    unsigned port = 0;  // split_url has checked that it is a number up to 65535
    std::from_chars(parts->port.data(), parts->port.data() + parts->port.size(), port);
    url.port = port;
  }
  url.path = std::string(parts->path);
  if (parts->query) url.query = std::string(*parts->query);
  if (parts->fragment) url.fragment = std::string(*parts->fragment);
  return url;
}

Result<Url> parse_url(std::string_view text) {
  const std::string owned(text);
  // The URL reader stops at a NUL; such a text is no address.
  if (owned.find('\0') != std::string::npos) return make_error("URL with a NUL byte");
  glib::ErrorPtr error;
  // G_URI_FLAGS_ENCODED keeps percent escapes undecoded in the parts GLib returns.
  UriPtr uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, &error.out()));
  if (!uri) return make_error("invalid URL " + owned + ": " + glib::error_text(error.get()));

  Url url;
  url.text = owned;
  url.scheme = lower(g_uri_get_scheme(uri.get()));
  if (const char* host = g_uri_get_host(uri.get())) {
    url.host = lower(host);
    // GLib gives an IPv6 host without its brackets; they are put back so the host reads as
    // written.
    if (url.host.find(':') != std::string::npos && url.host.front() != '[')
      url.host = "[" + url.host + "]";
  }
  // Web addresses need a host; other schemes (mailto:, data:, ...) may have none.
  static const char* const kWebSchemes[] = {"http", "https", "ws", "wss", "ftp"};
  for (const char* web : kWebSchemes)
    if (url.scheme == web && url.host.empty()) return make_error("URL without host: " + owned);
  // GLib reports -1 when the address names no port, which leaves url.port unset.
  if (const int port = g_uri_get_port(uri.get()); port >= 0) url.port = static_cast<unsigned>(port);
  url.path = g_uri_get_path(uri.get());

  // Query and fragment are split from the text itself so that they stay exactly as written.
  const auto hash = owned.find('#');
  // The fragment starts at the first '#' and the query at the first '?' before it, so a '?' inside
  // the fragment stays there.
  const std::string before_hash = owned.substr(0, hash);
  if (hash != std::string::npos) url.fragment = owned.substr(hash + 1);
  if (const auto q = before_hash.find('?'); q != std::string::npos)
    url.query = before_hash.substr(q + 1);
  return url;
}

std::optional<std::string> url_query(const Url& url) {
  return url.query;
}

}  // namespace shell
