// The envelope of a page's command request and the answer sent back to it.
#include <glib.h>

#include "core/ipc_request.hpp"
#include "shell/pages.hpp"
#include "shell/url.hpp"

namespace shell {

namespace {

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
  if (padding == 1) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 10));
    bytes.push_back(static_cast<std::uint8_t>(group >> 2));
  } else if (padding == 2) {
    bytes.push_back(static_cast<std::uint8_t>(group >> 4));
  }
  return bytes;
}

}  // namespace

Result<IpcMessage> parse_ipc_message(std::string_view envelope) {
  Json json = Json::parse(envelope.begin(), envelope.end(), nullptr, false);
  if (json.is_discarded() || !json.is_object())
    return make_error("the command request is not a JSON object");
  IpcMessage message;
  if (const auto key = json.find("key"); key != json.end() && key->is_string())
    message.key = key->get<std::string>();
  const auto command = json.find("cmd");
  if (command == json.end() || !command->is_string())
    return make_error("the command request names no command");
  message.command = command->get<std::string>();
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

std::string encode_ipc_reply(bool ok, const Json& value) {
  const Json reply = {{"ok", ok}, {"value", value}};
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RequestOrigin classify_request_origin(std::string_view page_url) {
  if (const auto url = read_page_address(page_url); url && url->scheme == kAppScheme) {
    const std::string own_host(kAppOrigin.substr(kAppScheme.size() + 3));
    const std::string scheme_host = std::string(kAppScheme) + ".";
    if (url->host == own_host || url->host.starts_with(scheme_host))
      return {RequestOrigin::Kind::Own, {}};
  }
  return {RequestOrigin::Kind::Remote, std::string(page_url)};
}

}  // namespace shell
