// The scripts the program runs in the game's pages.
#pragma once

#include <string_view>

namespace quellbrand {

// Hides the game page's tool bar.
inline constexpr std::string_view kHideFullToolsScript =
    "document.querySelector('#full-tools').style.display='none';";
// Switches the page's context menu off.
inline constexpr std::string_view kContextMenuBlocker =
    "\n  window.addEventListener(\"contextmenu\", (e) => e.preventDefault(), false);\n";
// Reloads the game page.
inline constexpr std::string_view kReloadScript = "window.location.reload();";

}  // namespace quellbrand
