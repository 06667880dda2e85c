/*
 * Turns tray settings into the forms the status notifier and menu code need: text cut to a limit
 * counted in UTF-16 units, RGBA pixels reordered to ARGB bytes, and an accelerator string split
 * into key names. Each function depends on its arguments alone and shares no state.
 */
#include "gtk/tray_conversions.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace shell::detail {

namespace {

// Length in bytes of the UTF-8 sequence that starts with `lead`.
std::size_t utf8_sequence_length(unsigned char lead) {
  // A lead byte of 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3; any other byte is counted
  // as 4.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

// Lowers byte by byte, for matching modifier names against the table.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

// With max_units 2, "a" followed by a four-byte character yields "a": a takes 1 unit, the next
// needs 2, and 3 exceeds 2. A sequence running past the end of text is dropped.
std::string cut_to_utf16_units(std::string_view text, std::size_t max_units) {
  std::size_t units = 0;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = utf8_sequence_length(static_cast<unsigned char>(text[end]));
    // Four-byte sequences are the characters beyond the basic plane: a surrogate pair.
    const std::size_t needed = length == 4 ? 2 : 1;
    if (units + needed > max_units || end + length > text.size()) break;
    units += needed;
    end += length;
  }
  return std::string(text.substr(0, end));
}

std::vector<std::uint8_t> argb32_network_order(const Image& image) {
  // Multiplied in size_t; zero pixels or a byte count other than four per pixel gives an empty
  // result, which build_tray_icon reports as malformed.
  const std::size_t pixels = std::size_t{image.width} * image.height;
  if (pixels == 0 || image.rgba.size() != pixels * 4) return {};
  std::vector<std::uint8_t> argb(image.rgba.size());
  // Each RGBA pixel becomes ARGB: bytes 10 20 30 255 become 255 10 20 30.
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    argb[i] = image.rgba[i + 3];
    argb[i + 1] = image.rgba[i];
    argb[i + 2] = image.rgba[i + 1];
    argb[i + 3] = image.rgba[i + 2];
  }
  return argb;
}

// "Ctrl+Shift+K" gives Control, Shift, K: modifiers match the table in any case, and the last part
// is kept as written. An empty part, as in "Ctrl+", "Ctrl++" or an empty string, or an unknown
// modifier, is an error.
Result<std::vector<std::string>> accelerator_keys(std::string_view accelerator) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kModifiers{{
      {"ctrl", "Control"},
      {"control", "Control"},
      {"cmdorctrl", "Control"},
      {"commandorcontrol", "Control"},
      {"alt", "Alt"},
      {"option", "Alt"},
      {"shift", "Shift"},
      {"super", "Super"},
      {"meta", "Super"},
      {"cmd", "Super"},
      {"command", "Super"},
  }};
  std::vector<std::string> keys;
  std::string_view rest = accelerator;
  while (true) {
    const std::size_t plus = rest.find('+');
    const std::string_view part = rest.substr(0, plus);
    if (part.empty())
      return make_error("the accelerator \"" + std::string(accelerator) + "\" has an empty key");
    if (plus == std::string_view::npos) {
      keys.emplace_back(part);
      return keys;
    }
    const std::string name = lower(part);
    const auto modifier = std::find_if(kModifiers.begin(), kModifiers.end(),
                                       [&](const auto& m) { return m.first == name; });
    if (modifier == kModifiers.end())
      return make_error("the accelerator \"" + std::string(accelerator) +
                        "\" has an unknown modifier \"" + std::string(part) + "\"");
    keys.emplace_back(modifier->second);
    rest.remove_prefix(plus + 1);
  }
}

}  // namespace shell::detail
