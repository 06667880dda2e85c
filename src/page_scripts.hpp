// The scripts the program runs in the game's pages.
#pragma once

#include <string_view>

namespace quellbrand {

// Hides the game page's tool bar.
inline constexpr std::string_view kHideFullToolsScript =
    "document.querySelector('#full-tools').style.display='none';";
// The same hide once the page is parsed, before its first paint: the page-load handler's hide
// then finds the bar hidden already. A visible change after the first paint makes the engine
// keep about 10 MB more in the page process (a window-sized buffer and more, held by its
// compositing) for as long as the page lives.
inline constexpr std::string_view kHideFullToolsBeforePaint =
    "document.addEventListener('DOMContentLoaded', () => {\n"
    "  const tools = document.getElementById('full-tools');\n"
    "  if (tools) tools.style.display = 'none';\n"
    "});\n";
// Switches the page's context menu off.
inline constexpr std::string_view kContextMenuBlocker =
    "\n  window.addEventListener(\"contextmenu\", (e) => e.preventDefault(), false);\n";
// Reloads the game page.
inline constexpr std::string_view kReloadScript = "window.location.reload();";

}  // namespace quellbrand
