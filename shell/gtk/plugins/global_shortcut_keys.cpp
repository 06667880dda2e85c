// Hot-key names: parsing, display names, the builder and the page commands' argument.
#include <array>
#include <cctype>
#include <optional>

#include "shell/shortcut.hpp"

namespace shell {

namespace {

// One accepted lower-case spelling of a named key, its code and the name shown for it; esc and
// escape share one code and one display name.
struct NamedCode {
  std::string_view name;  // lower case
  std::uint8_t code;
  std::string_view display;
};

constexpr std::array kNamedKeys{
    NamedCode{"escape", key_code::Escape, "Escape"},
    NamedCode{"esc", key_code::Escape, "Escape"},
    NamedCode{"space", key_code::Space, "Space"},
    NamedCode{"enter", key_code::Enter, "Enter"},
    NamedCode{"tab", key_code::Tab, "Tab"},
    NamedCode{"backspace", key_code::Backspace, "Backspace"},
    NamedCode{"insert", key_code::Insert, "Insert"},
    NamedCode{"delete", key_code::Delete, "Delete"},
    NamedCode{"home", key_code::Home, "Home"},
    NamedCode{"end", key_code::End, "End"},
    NamedCode{"pageup", key_code::PageUp, "PageUp"},
    NamedCode{"pagedown", key_code::PageDown, "PageDown"},
    NamedCode{"left", key_code::Left, "Left"},
    NamedCode{"up", key_code::Up, "Up"},
    NamedCode{"right", key_code::Right, "Right"},
    NamedCode{"down", key_code::Down, "Down"},
};

struct NamedModifier {
  std::string_view name;
  std::uint32_t bit;
};

// Accepted modifier spellings; ctrl and control set the same bit.
constexpr std::array kModifiers{
    NamedModifier{"shift", shortcut_modifier::Shift},
    NamedModifier{"ctrl", shortcut_modifier::Control},
    NamedModifier{"control", shortcut_modifier::Control},
    NamedModifier{"alt", shortcut_modifier::Alt},
    NamedModifier{"super", shortcut_modifier::Super},
};

// Display order of the modifiers in a key's name.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kModifierNames{{
    {shortcut_modifier::Control, "Ctrl"},
    {shortcut_modifier::Alt, "Alt"},
    {shortcut_modifier::Shift, "Shift"},
    {shortcut_modifier::Super, "Super"},
}};

// Function keys F1 to F24, whose codes are taken as consecutive from key_code::F1.
constexpr unsigned kFunctionKeys = 24;

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<std::uint8_t> key_code_of(std::string_view name) {
  // A single letter or digit maps by offset from key_code::A or key_code::Digit0, so a lone "f" is
  // the letter F, not a function key.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<std::uint8_t>(key_code::A + (name[0] - 'a'));
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<std::uint8_t>(key_code::Digit0 + (name[0] - '0'));
  // An f followed by one or two digits not led by 0 is a function key, e.g. "f12" gives n 12 and
  // code F1+11; "f0", "f05" and "f25" fall through to the named keys and so fail.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && name[1] != '0') {
    unsigned n = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n >= 1 && n <= kFunctionKeys) return static_cast<std::uint8_t>(key_code::F1 + n - 1);
  }
  for (const auto& named : kNamedKeys)
    if (named.name == name) return named.code;
  return std::nullopt;
}

std::uint32_t shortcut_id(std::uint32_t modifiers, std::uint8_t code) {
  // The modifier bits sit above the 8-bit key code, so each modifier-and-key pair gets its own id;
  // e.g. modifiers 0x5 with code 0x41 give 0x541.
  return (modifiers << 8) | code;
}

}  // namespace

Result<ShortcutKey> parse_shortcut_key(std::string_view name) {
  // Matching ignores case: the name is lower-cased once, while the error quotes it as given.
  const std::string text = lower(name);
  const auto bad = [&] {
    std::string message(1, '"');
    message.append(name).append("\" is not a key name");
    return make_error(std::move(message));
  };
  std::uint32_t modifiers = 0;
  std::string_view rest = text;
  // Each part before a "+" must be a modifier not yet seen, and the part after the last "+" is the
  // key: "Ctrl+Shift+A" parses, while "ctrl+ctrl+a", "a+ctrl" and "ctrl+" fail.
  for (auto plus = rest.find('+'); plus != std::string_view::npos; plus = rest.find('+')) {
    const std::string_view part = rest.substr(0, plus);
    std::uint32_t bit = 0;
    for (const auto& m : kModifiers)
      if (m.name == part) bit = m.bit;
    if (bit == 0 || (modifiers & bit)) return bad();
    modifiers |= bit;
    rest.remove_prefix(plus + 1);
  }
  auto code = key_code_of(rest);
  if (!code) return bad();
  return ShortcutKey{modifiers, *code, shortcut_id(modifiers, *code)};
}

std::string shortcut_key_name(const ShortcutKey& key) {
  std::string out;
  // Modifiers are written in kModifierNames order, not parse order, so "shift+ctrl+a" begins
  // "Ctrl+Shift+".
  for (const auto& [bit, name] : kModifierNames)
    if (key.modifiers & bit) (out += name) += '+';
  const std::uint8_t c = key.key;
  // Letters and digits are written as the character whose value is their code.
  if (c >= key_code::A && c < key_code::A + 26) return out += static_cast<char>(c);
  if (c >= key_code::Digit0 && c < key_code::Digit0 + 10) return out += static_cast<char>(c);
  if (c >= key_code::F1 && c < key_code::F1 + kFunctionKeys)
    return (out += 'F') += std::to_string(c - key_code::F1 + 1);
  for (const auto& named : kNamedKeys)
    if (named.code == c) return out += named.display;
  // A code that no table covers comes out as "key " and its number.
  return (out += "key ") += std::to_string(c);
}

// The first bad name ends the call with its error, and the builder is dropped; keys are appended
// to those already in the builder, duplicates included.
Result<ShortcutBuilder> add_shortcut_keys(ShortcutBuilder builder,
                                          const std::vector<std::string_view>& names) {
  for (const auto name : names) {
    auto key = parse_shortcut_key(name);
    if (!key) return key.error();
    builder.keys.push_back(*key);
  }
  return builder;
}

ShortcutBuilder set_shortcut_handler(ShortcutBuilder builder, ShortcutHandler handler) {
  builder.handler = std::move(handler);
  return builder;
}

Result<std::vector<std::string>> shortcut_names_argument(const Payload& payload) {
  const auto* json = std::get_if<Json>(&payload);
  if (!json || !json->is_object())
    return make_error("expected an object with \"shortcuts\" or \"shortcut\"");
  // "shortcut" wins when both keys are present, and "shortcuts" is then not read.
  if (const auto one = json->find("shortcut"); one != json->end()) {
    if (!one->is_string()) return make_error("\"shortcut\" must be a key name");
    return std::vector<std::string>{one->get<std::string>()};
  }
  const auto list = json->find("shortcuts");
  // An empty "shortcuts" array is accepted and gives an empty list.
  if (list == json->end() || !list->is_array())
    return make_error("expected an object with \"shortcuts\" or \"shortcut\"");
  std::vector<std::string> names;
  for (const auto& item : *list) {
    if (!item.is_string()) return make_error("\"shortcuts\" must hold key names");
    names.push_back(item.get<std::string>());
  }
  return names;
}

}  // namespace shell
