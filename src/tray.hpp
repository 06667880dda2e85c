// The tray icon, its menu and their handlers.
#pragma once

#include "shell/app.hpp"

namespace quellbrand {

// The set-up hook: builds the tray icon and its menu.
shell::Result<void> app_setup(const shell::ApplicationHandle& app);

}  // namespace quellbrand
