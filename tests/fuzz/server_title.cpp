// The server title of a game page: the "rtime=" marker, the server named by the first "domain"
// pair, and the title built around it. The first line of the input is the page's query, the rest
// the window's current title.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form_reference.hpp"
#include "fuzz_check.hpp"
#include "server_title.hpp"

namespace {

// The decoded value of the first pair whose decoded key is "domain", every 's' removed.
std::optional<std::string> reference_server(std::string_view query) {
  for (auto& [key, value] : fuzz::reference_pairs(query)) {
    if (key != "domain") continue;
    std::erase(value, 's');
    return fuzz::collapse_replacements(value);
  }
  return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto newline = input.find('\n');
  const auto query = input.substr(0, newline);
  const auto current_title =
      newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  FUZZ_CHECK(quellbrand::is_rtime_query(query) == (query.find("rtime=") != std::string_view::npos));

  const auto server = quellbrand::server_text(query);
  const auto expected = reference_server(query);
  FUZZ_CHECK(server.has_value() == expected.has_value());
  if (!server) return 0;
  FUZZ_CHECK(server->find('s') == std::string::npos);
  FUZZ_CHECK(fuzz::collapse_replacements(*server) == *expected);

  const std::string title = quellbrand::server_title(*server, current_title);
  const std::string head = "双线" + *server + "服 - ";
  const std::string tail = std::string(current_title) + std::string(quellbrand::kTitleTail);
  FUZZ_CHECK(title.size() == head.size() + tail.size());
  FUZZ_CHECK(title.starts_with(head) && title.ends_with(tail));
  return 0;
}
