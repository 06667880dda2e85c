// Globs over window and web-view labels.
#include <fnmatch.h>

#include "shell/authority.hpp"

namespace shell {

namespace {

// fnmatch(3) reads an unclosed bracket as plain text; a pattern that means one is refused
// instead, so that a typo in a compiled-in label pattern is caught at start-up.
bool brackets_closed(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
      continue;
    }
    if (text[i] != '[') continue;
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '!' || text[j] == '^')) ++j;
    if (j < text.size() && text[j] == ']') ++j;  // a leading ']' is a member
    while (j < text.size() && text[j] != ']') ++j;
    if (j >= text.size()) return false;
    i = j;
  }
  return true;
}

bool ends_in_lone_backslash(std::string_view text) {
  std::size_t trailing = 0;
  while (trailing < text.size() && text[text.size() - 1 - trailing] == '\\') ++trailing;
  return trailing % 2 == 1;
}

Error invalid(std::string_view text, std::string_view why) {
  std::string message = "invalid window pattern \"";
  message.append(text).append("\": ").append(why);
  return make_error(std::move(message));
}

}  // namespace

Result<WindowGlob> parse_window_glob(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return invalid(text, "it holds a NUL byte");
  if (ends_in_lone_backslash(text)) return invalid(text, "it ends in a lone backslash");
  if (!brackets_closed(text)) return invalid(text, "a bracket expression is not closed");
  WindowGlob glob;
  glob.text_ = std::string(text);
  glob.literal_ = text.find_first_of("*?[\\") == std::string_view::npos;
  return glob;
}

bool WindowGlob::matches(std::string_view label) const {
  if (literal_) return label == text_;
  if (label.find('\0') != std::string_view::npos) return false;
  const std::string subject(label);
  return fnmatch(text_.c_str(), subject.c_str(), 0) == 0;
}

}  // namespace shell
