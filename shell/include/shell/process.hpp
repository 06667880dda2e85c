// Starting programs for the user.
#pragma once

#include <string>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// Starts `program` (looked up on PATH) with `args` as its arguments: an argument vector, never a
// shell. The program is not waited for; the shell reaps it when it ends, so no zombie is left.
Result<void> start_program(const std::string& program, const std::vector<std::string>& args);

// Opens an address with the desktop's handler (xdg-open with the address as its one argument).
Result<void> open_address(const std::string& address);

}  // namespace shell
