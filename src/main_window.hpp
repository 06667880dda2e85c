// The game's one window, "main", as every handler looks it up.
#pragma once

#include <optional>
#include <source_location>
#include <string_view>

#include "shell/app.hpp"
#include "shell/failure.hpp"

namespace quellbrand {

// The label of the configured window and of its web view.
inline constexpr std::string_view kMainLabel = "main";

// The window that holds the web view "main", or none when either is gone.
std::optional<shell::WindowHandle> find_main_window(const shell::ApplicationHandle& app);

// The web view "main". Without it the program ends with the failure report at the caller's
// position, the way `exit` says.
shell::WebviewHandle main_webview(const shell::ApplicationHandle& app,
                                  shell::FailureExit exit = shell::FailureExit::Status101,
                                  std::source_location where = std::source_location::current());

// The window that holds the web view "main"; ends the program like main_webview.
shell::WindowHandle main_window(const shell::ApplicationHandle& app,
                                shell::FailureExit exit = shell::FailureExit::Status101,
                                std::source_location where = std::source_location::current());

}  // namespace quellbrand
