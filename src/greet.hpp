// The built-in start page's command "greet".
#pragma once

#include "shell/ipc.hpp"

namespace quellbrand {

// True when the request was "greet" and has been answered.
bool greet(shell::CommandRequest& request);

}  // namespace quellbrand
