// The envelope of a page's command request and the answer sent back to it.
#include <glib.h>

#include <optional>

#include "core/invoke_key.hpp"
#include "core/ipc_request.hpp"
#include "shell/pages.hpp"
#include "shell/url.hpp"

namespace shell {

namespace {

// Maps one character of the standard Base64 alphabet to its six-bit value. '=' and every other
// character give -1, which the decoder refuses.
int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict Base64 with padding, as the page's btoa() writes it.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // Four characters carry three bytes, so any other length is refused, and an empty text decodes
  // to no bytes. At most two trailing '=' count as padding; any other '=' fails as a character.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const int value = base64_value(text[i]);
    if (value < 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (i % 4 == 3) {
      bytes.push_back(static_cast<std::uint8_t>(group >> 16));
      bytes.push_back(static_cast<std::uint8_t>(group >> 8));
      bytes.push_back(static_cast<std::uint8_t>(group));
      group = 0;
    }
  }
  // The last group holds three characters (18 bits, top 16 kept as two bytes) or two (12 bits, top
  // 8 kept as one byte). Example: "QQ==" leaves 12 bits and yields the single byte 0x41.
  if (padding == 1) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  } else if (padding == 2) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  }
  return bytes;
}

// The code unit of a "\uXXXX" escape at `at`, or -1.
long escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const int digit = g_ascii_xdigit_value(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high_surrogate(long unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(long unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The page's JSON.stringify writes a lone surrogate as an escape, which names no character and
// which a strict JSON reader refuses: U+FFFD takes its place, as the web view reads such text.
// A backslash stands only inside strings, so walking the escapes is enough. None: nothing to
// replace.
std::optional<std::string> replace_lone_surrogates(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (std::size_t at = text.find('\\'); at != std::string_view::npos;) {
    const long unit = escaped_unit(text, at);
    std::size_t length = unit < 0 ? 2 : 6;
    // A high surrogate directly followed by a low one is a valid pair: it is left as written and
    // all twelve characters are skipped.
    if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text, at + 6))) {
      length = 12;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      out.append(text.substr(copied, at - copied)).append("\\uFFFD");
      copied = at + 6;
    }
    at = text.find('\\', at + length);
  }
  // `copied` moves past each replacement, so it stays zero only when nothing was replaced.
  if (copied == 0) return std::nullopt;
  return out.append(text.substr(copied));
}

}  // namespace

Result<IpcMessage> parse_ipc_message(std::string_view envelope) {
  const auto repaired = replace_lone_surrogates(envelope);
  if (repaired) envelope = *repaired;
  // Parsing without exceptions: malformed JSON comes back discarded and gets the same refusal as a
  // non-object.
  Json json = Json::parse(envelope.begin(), envelope.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object())
    return make_error("the command request is not a JSON object");
  IpcMessage message;
  // A missing or non-string key leaves the key empty; it is compared later, not here.
  if (const auto key = json.find("key"); key != json.end() && key->is_string())
    message.key = key->get<std::string>();
  const auto command = json.find("cmd");
  if (command == json.end() || !command->is_string())
    return make_error("the command request names no command");
  message.command = command->get<std::string>();
  // "bytes" wins over "payload" when both are present. With neither, the payload stays an empty
  // JSON object.
  if (const auto bytes = json.find("bytes"); bytes != json.end()) {
    if (!bytes->is_string()) return make_error("the command request's bytes are not a text");
    auto decoded = base64_decode(bytes->get_ref<const std::string&>());
    if (!decoded) return make_error("the command request's bytes are not Base64");
    message.payload = RawBytes{std::move(*decoded)};
  } else if (const auto payload = json.find("payload"); payload != json.end()) {
    message.payload = std::move(*payload);
  }
  return message;
}

std::string ipc_envelope_too_large_error() {
  return "the command request is larger than " + std::to_string(kMaxIpcEnvelopeBytes) +
         " bytes, the most the channel reads";
}

bool envelope_leads_with_key(std::string_view envelope, std::string_view invoke_key) {
  constexpr std::string_view kLead = R"({"key":")";
  // Reads only the fixed lead and the key up to its closing quote, with no JSON parsing, so an
  // envelope too large to read can still be judged by its key. Any space before the key fails the
  // match.
  if (!envelope.starts_with(kLead)) return false;
  const std::string_view rest = envelope.substr(kLead.size());
  const std::size_t end = rest.find('"');
  return end != std::string_view::npos && invoke_key_matches(invoke_key, rest.substr(0, end));
}

std::string encode_ipc_reply(bool ok, const Json& value) {
  const Json reply = {{"ok", ok}, {"value", value}};
  // Compact output without ASCII escaping. Invalid UTF-8 in a value is replaced instead of making
  // dump throw.
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RequestOrigin classify_request_origin(std::string_view page_url) {
  if (const auto url = read_page_address(page_url); url && url->scheme == kAppScheme) {
    // Skipping the scheme's length plus three drops "<scheme>://" from the app origin, leaving its
    // host. A remote origin keeps the full page address, the own origin none.
    const std::string own_host(kAppOrigin.substr(kAppScheme.size() + 3));
    const std::string scheme_host = std::string(kAppScheme) + ".";
    if (url->host == own_host || url->host.starts_with(scheme_host))
      return {RequestOrigin::Kind::Own, {}};
  }
  return {RequestOrigin::Kind::Remote, std::string(page_url)};
}

}  // namespace shell
