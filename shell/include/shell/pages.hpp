// The built-in pages: path to Brotli-compressed content, served as the application's own origin.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/result.hpp"

namespace shell {

// The built-in pages are served on this scheme; their origin is the application's own.
inline constexpr std::string_view kAppScheme = "shell";
inline constexpr std::string_view kAppOrigin = "shell://localhost";

struct BuiltinPage {
  std::string mime_type;
  std::vector<std::uint8_t> brotli;  // compressed content
  std::size_t size = 0;              // decompressed size in bytes
};

struct PageTable {
  std::map<std::string, BuiltinPage> pages;  // "/index.html" -> page
  std::string script_hash;                   // "'sha256-...'" of "/main.js"
  std::map<std::string, std::string> page_hashes;
};

Result<std::string> decompress_page(const BuiltinPage& page);

}  // namespace shell
