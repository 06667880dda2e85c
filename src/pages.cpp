/*
 * Turns the packed page list into the shell's page table keyed by path, copying each page's
 * compressed bytes, type and size. It records the hash of "/main.js" as a content-security source,
 * quoted as 'sha256-…'.
 */
#include "pages.hpp"

#include <string>

namespace quellbrand {

namespace {

constexpr std::string_view kPageScript = "/main.js";

}  // namespace

shell::PageTable builtin_pages() {
  shell::PageTable table;
  for (const packed::PackedPage& page : packed::pages()) {
    table.pages.emplace(std::string(page.path),
                        shell::BuiltinPage{
                            .mime_type = std::string(page.mime_type),
                            .brotli = {page.brotli.begin(), page.brotli.end()},
                            .size = page.size,
                        });
    if (page.path == kPageScript) table.script_hash = "'sha256-" + std::string(page.sha256) + "'";
  }
  return table;
}

}  // namespace quellbrand
