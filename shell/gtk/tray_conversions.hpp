// What the notification area is handed: the tooltip cut to its length, the icon as a pixmap of
// the status notifier protocol, a menu accelerator in the menu protocol's form. No toolkit calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/config.hpp"
#include "shell/result.hpp"

namespace shell::detail {

// The longest tooltip the notification area holds, in UTF-16 code units.
inline constexpr std::size_t kTooltipUtf16Units = 128;

// The longest beginning of valid UTF-8 `text` that fits in `max_units` UTF-16 code units. A
// character that needs a surrogate pair is dropped whole when only one unit is left for it.
std::string cut_to_utf16_units(std::string_view text, std::size_t max_units);

// The RGBA image as ARGB32 in network byte order (A, R, G, B bytes per pixel, rows top to
// bottom), as the status notifier protocol's icon pixmaps carry it. Empty for an image whose
// size and data disagree.
std::vector<std::uint8_t> argb32_network_order(const Image& image);

// An accelerator such as "Ctrl+Shift+Q" as the menu protocol's key list {"Control", "Shift",
// "Q"}; an error for an empty key or an unknown modifier.
Result<std::vector<std::string>> accelerator_keys(std::string_view accelerator);

}  // namespace shell::detail
