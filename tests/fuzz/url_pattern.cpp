// URL patterns: compiling a constructor string and testing addresses against it. The first line
// of the input is a pattern text, the rest an address. Any pattern that compiles is tested
// against the address; the address is also tested against the maker's site pattern, whose answer
// must agree with the address as the URL reader sees it: https, the maker's host, the default
// port, any user, path, query and fragment.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.hpp"
#include "shell/authority.hpp"
#include "shell/url.hpp"

namespace {

constexpr std::string_view kMakerHost = "www.pomo.example";

// An address with a NUL byte is no page's address; the matcher refuses it.
bool is_maker_site(std::string_view address) {
  if (address.find('\0') != std::string_view::npos) return false;
  const auto url = shell::read_page_address(address);
  return url && url->scheme == "https" && url->host == kMakerHost &&
         (!url->port || *url->port == 443);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const shell::UrlPattern maker =
      shell::parse_url_pattern("https://www.pomo.example/*").value();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const auto pattern_text = input.substr(0, newline);
  const auto address = newline == std::string_view::npos ? input : input.substr(newline + 1);

  if (const auto pattern = shell::parse_url_pattern(pattern_text))
    (void)shell::url_pattern_matches(*pattern, address);

  FUZZ_CHECK(shell::url_pattern_matches(maker, address) == is_maker_site(address));
  return 0;
}
