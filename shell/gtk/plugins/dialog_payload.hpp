// The dialog plug-in's page commands: which buttons each one shows and what its payload asks for.
#pragma once

#include <optional>
#include <string_view>

#include "shell/dialog.hpp"
#include "shell/ipc.hpp"

namespace shell::detail {

// "message" (one button), "confirm" (OK/Cancel), "ask" (Yes/No); none for any other command.
std::optional<MessageButtons> dialog_command_buttons(std::string_view command);

// Reads {message, title?, kind?: "info"|"warning"|"error", okLabel?, cancelLabel?}; a null value
// counts as absent. Errors are worded for the page.
Result<MessageBoxRequest> dialog_request_from_payload(std::string_view command,
                                                      MessageButtons buttons,
                                                      const Payload& payload);

}  // namespace shell::detail
