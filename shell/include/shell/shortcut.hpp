// System-wide hot keys: key names, the hot-key plug-in's builder and what its handler is told.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/handles.hpp"
#include "shell/ipc.hpp"
#include "shell/plugin.hpp"
#include "shell/result.hpp"

namespace shell {

inline constexpr std::string_view kShortcutPluginName = "global-shortcut";

// Modifier bits of a hot key.
namespace shortcut_modifier {
inline constexpr std::uint32_t Shift = 1u << 0;
inline constexpr std::uint32_t Control = 1u << 1;
inline constexpr std::uint32_t Alt = 1u << 2;
inline constexpr std::uint32_t Super = 1u << 3;
}  // namespace shortcut_modifier

// The hot-key layer's one-byte key codes. They follow the familiar virtual-key numbering:
// letters and digits are their upper-case ASCII codes, F1..F24 are 0x70..0x87.
namespace key_code {
inline constexpr std::uint8_t Backspace = 0x08;
inline constexpr std::uint8_t Tab = 0x09;
inline constexpr std::uint8_t Enter = 0x0D;
inline constexpr std::uint8_t Escape = 0x1B;
inline constexpr std::uint8_t Space = 0x20;
inline constexpr std::uint8_t PageUp = 0x21;
inline constexpr std::uint8_t PageDown = 0x22;
inline constexpr std::uint8_t End = 0x23;
inline constexpr std::uint8_t Home = 0x24;
inline constexpr std::uint8_t Left = 0x25;
inline constexpr std::uint8_t Up = 0x26;
inline constexpr std::uint8_t Right = 0x27;
inline constexpr std::uint8_t Down = 0x28;
inline constexpr std::uint8_t Insert = 0x2D;
inline constexpr std::uint8_t Delete = 0x2E;
inline constexpr std::uint8_t Digit0 = 0x30;  // ..0x39
inline constexpr std::uint8_t A = 0x41;       // ..0x5A
inline constexpr std::uint8_t F1 = 0x70;      // ..0x87 (F24)
inline constexpr std::uint8_t F11 = F1 + 10;
}  // namespace key_code

// One registered key. The id is the layer's number for the combination of key and modifiers.
struct ShortcutKey {
  std::uint32_t modifiers = 0;
  std::uint8_t key = 0;
  std::uint32_t id = 0;
  bool operator==(const ShortcutKey&) const = default;
};

enum class ShortcutState { Pressed = 0, Released = 1 };

struct ShortcutPress {
  std::uint32_t id = 0;
  ShortcutState state = ShortcutState::Pressed;
};

// Called on the main thread, once when a key goes down and once when it comes up again, however
// long it is held.
using ShortcutHandler =
    std::function<void(const ApplicationHandle&, const ShortcutKey&, const ShortcutPress&)>;

// Reads a key name such as "f11", "Escape" or "ctrl+shift+a", without regard to case: modifiers
// (shift, ctrl or control, alt, super) joined to the key by "+".
Result<ShortcutKey> parse_shortcut_key(std::string_view name);
// "F11", "Ctrl+Shift+A": the name used in messages.
std::string shortcut_key_name(const ShortcutKey& key);

struct ShortcutBuilder {
  std::vector<ShortcutKey> keys;
  ShortcutHandler handler;  // plug-in-wide: told of every registered key
};

// Parses each name and appends its key; a name that does not parse is an error.
Result<ShortcutBuilder> add_shortcut_keys(ShortcutBuilder builder,
                                          const std::vector<std::string_view>& names);
ShortcutBuilder set_shortcut_handler(ShortcutBuilder builder, ShortcutHandler handler);
// The plug-in "global-shortcut". Its set-up grabs the keys in order; when one cannot be grabbed
// (another program holds it) the set-up releases what it took and fails.
PluginPtr build_shortcut_plugin(ShortcutBuilder builder);

// The key names a page command carries: {"shortcuts": ["f11", ...]} or {"shortcut": "f11"}.
Result<std::vector<std::string>> shortcut_names_argument(const Payload& payload);

}  // namespace shell
