// Start-up: registers the plug-ins and hooks and hands the compiled context to the shell.
#pragma once

#include "shell/app.hpp"

namespace quellbrand {

// The builder with the client's plug-ins and hooks, registered in their fixed order.
shell::AppBuilder make_app_builder();

// Does not return on a normal end: the shell ends the process with the loop's exit status.
void run();

}  // namespace quellbrand
