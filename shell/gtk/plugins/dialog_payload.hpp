// The dialog plug-in's page commands: which buttons each one shows and what its payload asks for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "shell/dialog.hpp"
#include "shell/ipc.hpp"

namespace shell::detail {

// "message" (one button), "confirm" (OK/Cancel), "ask" (Yes/No); none for any other command.
std::optional<MessageButtons> dialog_command_buttons(std::string_view command);

// The most characters a page's dialog shows of each text; a longer one is cut and ends in "…".
// Laying out a text takes the toolkit time in proportion to its length, on the event loop, and
// a dialog cannot show more than a few thousand characters on a screen anyway.
inline constexpr std::size_t kMaxDialogTitleChars = 200;
inline constexpr std::size_t kMaxDialogMessageChars = 3000;
inline constexpr std::size_t kMaxDialogLabelChars = 40;

// The text's first `max_chars` characters (of UTF-8) followed by "…", or the text if it is no
// longer than that.
std::string bound_dialog_text(std::string text, std::size_t max_chars);

// Reads {message, title?, kind?: "info"|"warning"|"error", okLabel?, cancelLabel?}; a null value
// counts as absent; each text is bounded as above. Errors are worded for the page.
Result<MessageBoxRequest> dialog_request_from_payload(std::string_view command,
                                                      MessageButtons buttons,
                                                      const Payload& payload);

}  // namespace shell::detail
