// What the plug-in probes share: a line on standard output, and a loop that hands each line of
// standard input to the plug-in as a page command.
#pragma once

#include <string>

#include "shell/plugin.hpp"

namespace probe {

// Writes the line and flushes it, so the test reading the pipe sees it at once.
void say(const std::string& line);

// Answers each line of standard input, a page command as JSON {"id": ..., "command": ...,
// "payload": ...} ("id" optional), with "<id> ok <value>", "<id> error <value>" or
// "<id> unhandled" ("<id> " left out without an id) whenever the plug-in answers. Runs the GTK
// main loop until the input ends, so several answers can be pending at once.
void run_command_loop(shell::Plugin& plugin);

}  // namespace probe
