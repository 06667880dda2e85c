// The close confirmation of the game window.
#pragma once

#include "shell/app.hpp"

namespace quellbrand {

void handle_window_event(const shell::WindowHandle& window, shell::WindowNotice& notice);

}  // namespace quellbrand
