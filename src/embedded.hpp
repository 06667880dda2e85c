// The files the build embeds in the program (cmake/embed_files.cmake writes the function).
#pragma once

#include <string_view>

namespace quellbrand::embedded {

// The bytes of the embedded file of that base name; empty when there is none.
std::string_view config_file(std::string_view name);

}  // namespace quellbrand::embedded
