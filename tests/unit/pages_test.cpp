// The built-in pages as the program carries them: each path decompresses to its source file,
// and the content-security hash belongs to the page script.
#include "pages.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "maker_site.hpp"

namespace {

// Opens the page's source under the configured source directory plus "/pages". A missing file is
// reported as a failure but does not stop the test, so the caller then gets an empty string.
std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(QUELLBRAND_SOURCE_DIR) + "/pages" + relative, std::ios::binary);
  EXPECT_TRUE(in) << relative;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text page gets the maker's host at build time; index.html names the maker's site.
std::string expected_content(const std::string& path) {
  const std::string content = read_source(path);
  // SVG files are compared byte for byte. Every other page is expected to equal its source with
  // with_maker_host applied.
  return path.ends_with(".svg") ? content : quellbrand::with_maker_host(content);
}

// SHA-256 yields a 32-byte digest, which is base64-encoded. The GLib text is copied into a
// std::string before g_free releases it.
std::string sha256_base64(const std::string& bytes) {
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()),
                    static_cast<gssize>(bytes.size()));
  guint8 digest[32];
  gsize length = sizeof digest;
  g_checksum_get_digest(checksum, digest, &length);
  g_checksum_free(checksum);
  gchar* text = g_base64_encode(digest, length);
  std::string out(text);
  g_free(text);
  return out;
}

struct PageCase {
  const char* path;
  const char* mime_type;
};

// Listed by kind rather than sorted. Each entry pairs a path with the MIME type its page must
// carry.
constexpr PageCase kPages[] = {
    {"/assets/shell.svg", "image/svg+xml"}, {"/assets/javascript.svg", "image/svg+xml"},
    {"/index.html", "text/html"},           {"/styles.css", "text/css"},
    {"/main.js", "text/javascript"},
};

TEST(BuiltinPages, HoldExactlyTheFivePages) {
  const auto table = quellbrand::builtin_pages();
  std::vector<std::string> paths;
  for (const auto& [path, page] : table.pages) paths.push_back(path);
  // The expected list is in byte order, so iterating table.pages must yield the paths sorted. A
  // sixth page would also fail the comparison.
  EXPECT_EQ(paths, (std::vector<std::string>{"/assets/javascript.svg", "/assets/shell.svg",
                                             "/index.html", "/main.js", "/styles.css"}));
  // No per-page hashes are carried; the only hash is script_hash, which is checked below.
  EXPECT_TRUE(table.page_hashes.empty());
}

TEST(BuiltinPages, EachDecompressesToItsSourceBytes) {
  const auto table = quellbrand::builtin_pages();
  for (const auto& c : kPages) {
    SCOPED_TRACE(c.path);
    const auto found = table.pages.find(c.path);
    ASSERT_NE(found, table.pages.end());
    const shell::BuiltinPage& page = found->second;
    EXPECT_EQ(page.mime_type, c.mime_type);
    auto content = shell::decompress_page(page);
    ASSERT_TRUE(content) << content.error().message;
    const std::string expected = expected_content(c.path);
    EXPECT_EQ(*content, expected);
    EXPECT_EQ(page.size, expected.size());
    // The recorded size is the decompressed length, so the Brotli data must come out shorter than
    // it.
    EXPECT_LT(page.brotli.size(), page.size) << "compressed content is smaller";
  }
}

TEST(BuiltinPages, IndexNamesTheMakersSiteAndNoPlaceholder) {
  const auto table = quellbrand::builtin_pages();
  const auto index = shell::decompress_page(table.pages.at("/index.html"));
  ASSERT_TRUE(index);
  // The link to the maker's site root must appear in quoted href form, and the placeholder field
  // must be gone entirely.
  EXPECT_NE(index->find("href=\"" + quellbrand::maker_site_address("/") + "\""), std::string::npos);
  EXPECT_EQ(index->find(quellbrand::kMakerHostField), std::string::npos);
}

TEST(BuiltinPages, ScriptHashIsThatOfMainJs) {
  const auto table = quellbrand::builtin_pages();
  const std::string expected = "'sha256-" + sha256_base64(read_source("/main.js")) + "'";
  EXPECT_EQ(table.script_hash, expected);
  // 53 characters: "'sha256-" is 8, base64 of 32 bytes is 44 (with one '=' pad), and the closing
  // quote is 1.
  EXPECT_EQ(table.script_hash.size(), 53u);
}

TEST(BuiltinPages, ACorruptPageIsAnErrorNotGarbage) {
  auto page = quellbrand::builtin_pages().pages.at("/main.js");
  // Cutting the compressed data in half must make decompression fail rather than return a short
  // page.
  page.brotli.resize(page.brotli.size() / 2);
  EXPECT_FALSE(shell::decompress_page(page));
  // A fresh copy is taken because the first was truncated; now only the recorded size disagrees
  // with the data.
  page = quellbrand::builtin_pages().pages.at("/main.js");
  page.size += 1;  // a recorded size that the content does not fill
  EXPECT_FALSE(shell::decompress_page(page));
}

}  // namespace
