// The lines the shell writes on stderr, each led by the program's name.
#pragma once

#include <string_view>

namespace shell {

// Set once when the application starts, from its configuration.
void set_program_name(std::string_view name);

// "<program>: <message>\n" on stderr; the message alone while no name is set.
void log_error(std::string_view message);

}  // namespace shell
