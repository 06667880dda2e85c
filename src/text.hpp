// Plain text edits shared by the program and its build tools.
#pragma once

#include <string>
#include <string_view>

namespace quellbrand {

// `text` with every occurrence of `from` (not empty) replaced by `to`.
inline std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t found = text.find(from, at);
    out.append(text.substr(at, found - at));
    if (found == std::string_view::npos) return out;
    out.append(to);
    at = found + from.size();
  }
}

}  // namespace quellbrand
