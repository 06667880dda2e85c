/*
 * Checks and reads a page's dialog commands. The command name picks the buttons, the payload's
 * texts are read into a MessageBoxRequest and cut to their character limits, and kind becomes a
 * MessageKind. Each failure is an Error naming the command and the fault, for the page to read.
 */
#include "gtk/plugins/dialog_payload.hpp"

#include <string>

namespace shell::detail {

namespace {

// E.g. command "ask" with what "expected an object" gives: invalid args for command `ask`:
// expected an object.
Error invalid(std::string_view command, std::string_view what) {
  return make_error("invalid args for command `" + std::string(command) +
                    "`: " + std::string(what));
}

// The text under `key`: none when absent or null, an error when it is not a text.
Result<std::optional<std::string>> optional_text(const Json& args, std::string_view command,
                                                 const char* key) {
  const auto it = args.find(key);
  if (it == args.end() || it->is_null()) return std::optional<std::string>{};
  if (!it->is_string()) return invalid(command, std::string("`") + key + "` must be a text");
  return std::optional<std::string>(it->get<std::string>());
}

// An absent kind means Info; names match exactly, so "Warning" is rejected.
Result<MessageKind> message_kind(const std::optional<std::string>& name, std::string_view command) {
  if (!name || *name == "info") return MessageKind::Info;
  if (*name == "warning") return MessageKind::Warning;
  if (*name == "error") return MessageKind::Error;
  return invalid(command, "`kind` must be \"info\", \"warning\" or \"error\"");
}

}  // namespace

std::string bound_dialog_text(std::string text, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Every byte but a continuation byte (10xxxxxx) starts a character.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    // chars counts the character starts seen before this one, so the cut falls just before
    // character max_chars+1 and never inside a character. E.g. max_chars 2 on "héllo" (starts at
    // bytes 0, 1, 3) cuts at byte 3 into "hé…". A text of exactly max_chars characters comes back
    // whole.
    if (chars++ == max_chars) {
      text.resize(at);
      return text + "…";
    }
  }
  return text;
}

std::optional<MessageButtons> dialog_command_buttons(std::string_view command) {
  if (command == "message") return MessageButtons::Ok;
  if (command == "confirm") return MessageButtons::OkCancel;
  if (command == "ask") return MessageButtons::YesNo;
  return std::nullopt;
}

Result<MessageBoxRequest> dialog_request_from_payload(std::string_view command,
                                                      MessageButtons buttons,
                                                      const Payload& payload) {
  const Json* args = std::get_if<Json>(&payload);
  // A payload that is not JSON, or JSON that is not an object, fails before any key is read.
  if (!args || !args->is_object()) return invalid(command, "expected an object");

  MessageBoxRequest request;
  request.buttons = buttons;
  struct Field {
    const char* key;
    std::string* into;
    std::size_t max_chars;
  };
  for (const Field& field : {Field{"title", &request.title, kMaxDialogTitleChars},
                             Field{"okLabel", &request.ok_label, kMaxDialogLabelChars},
                             Field{"cancelLabel", &request.cancel_label, kMaxDialogLabelChars}}) {
    auto text = optional_text(*args, command, field.key);
    if (!text) return text.error();
    // An absent or null field keeps the value MessageBoxRequest starts with.
    if (*text) *field.into = bound_dialog_text(std::move(**text), field.max_chars);
  }

  auto message = optional_text(*args, command, "message");
  if (!message) return message.error();
  // message is the only required key; a null message is reported as missing too.
  if (!*message) return invalid(command, "missing required key `message`");
  request.message = bound_dialog_text(std::move(**message), kMaxDialogMessageChars);

  auto kind_name = optional_text(*args, command, "kind");
  if (!kind_name) return kind_name.error();
  auto kind = message_kind(*kind_name, command);
  if (!kind) return kind.error();
  request.kind = *kind;
  return request;
}

}  // namespace shell::detail
