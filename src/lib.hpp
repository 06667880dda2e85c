// Start-up: registers the plug-ins and hooks and hands the compiled context to the shell.
#pragma once

namespace quellbrand {

// Does not return on a normal end: the shell ends the process with the loop's exit status.
void run();

}  // namespace quellbrand
