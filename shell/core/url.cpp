#include "shell/url.hpp"

#include <glib.h>

#include "core/glib_ptr.hpp"

namespace shell {

namespace {

using UriPtr = glib::Owned<GUri, g_uri_unref>;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Replaces every byte sequence that is not valid UTF-8 with U+FFFD.
std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    const char* bad = nullptr;
    g_utf8_validate(p, end - p, &bad);
    if (bad == nullptr || bad == end) {
      out.append(p, end);
      break;
    }
    out.append(p, bad);
    out += "\xEF\xBF\xBD";
    // Skip the longest prefix of a valid sequence, at least one byte.
    const auto lead = static_cast<unsigned char>(*bad);
    int len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
    int taken = 1;
    while (taken < len && bad + taken < end &&
           (static_cast<unsigned char>(bad[taken]) & 0xC0) == 0x80)
      ++taken;
    p = bad + taken;
  }
  return out;
}

}  // namespace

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
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    if (eq == std::string_view::npos) return std::pair{form_decode(pair), std::string{}};
    return std::pair{form_decode(pair.substr(0, eq)), form_decode(pair.substr(eq + 1))};
  }
  return std::nullopt;
}

Result<Url> parse_url(std::string_view text) {
  const std::string owned(text);
  glib::ErrorPtr error;
  UriPtr uri(g_uri_parse(owned.c_str(), G_URI_FLAGS_ENCODED, &error.out()));
  if (!uri) return make_error("invalid URL " + owned + ": " + glib::error_text(error.get()));

  Url url;
  url.text = owned;
  url.scheme = g_uri_get_scheme(uri.get());
  for (auto& c : url.scheme) c = static_cast<char>(g_ascii_tolower(c));
  if (const char* host = g_uri_get_host(uri.get())) {
    url.host = host;
    for (auto& c : url.host) c = static_cast<char>(g_ascii_tolower(c));
    if (url.host.find(':') != std::string::npos && url.host.front() != '[')
      url.host = "[" + url.host + "]";
  }
  // Web addresses need a host; other schemes (mailto:, data:, ...) may have none.
  static const char* const kWebSchemes[] = {"http", "https", "ws", "wss", "ftp"};
  for (const char* web : kWebSchemes)
    if (url.scheme == web && url.host.empty()) return make_error("URL without host: " + owned);
  if (const int port = g_uri_get_port(uri.get()); port >= 0) url.port = static_cast<unsigned>(port);
  url.path = g_uri_get_path(uri.get());

  // Query and fragment are split from the text itself so that they stay exactly as written.
  const auto hash = owned.find('#');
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
