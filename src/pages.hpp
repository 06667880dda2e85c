// The built-in start page as the program carries it: Brotli-compressed at build time.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "shell/pages.hpp"

namespace quellbrand {

namespace packed {

// One page as the build packed it (tools/pack_pages.cpp writes the table).
struct PackedPage {
  std::string_view path;       // "/index.html"
  std::string_view mime_type;  // "text/html"
  std::string_view brotli;     // compressed content
  std::size_t size;            // decompressed size in bytes
  std::string_view sha256;     // Base64 of the SHA-256 of the decompressed content
};

std::span<const PackedPage> pages();

}  // namespace packed

// The page table handed to the shell: the five pages and the content-security hash of the
// page script "/main.js", written "'sha256-...'".
shell::PageTable builtin_pages();

}  // namespace quellbrand
