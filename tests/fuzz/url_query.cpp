// Page addresses and their queries: read_page_address, url_query, the form-urlencoded pairs. The
// input is read both as a whole address and as a bare query; decoded pairs are compared with the
// reference reading in form_reference.hpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form_reference.hpp"
#include "fuzz_check.hpp"
#include "shell/url.hpp"

namespace {

using fuzz::collapse_replacements;

void check_pairs(std::string_view query) {
  shell::QueryPairs reader(query);
  std::vector<std::pair<std::string, std::string>> got;
  while (auto pair = shell::next_query_pair(reader))
    got.emplace_back(collapse_replacements(pair->first), collapse_replacements(pair->second));
  FUZZ_CHECK(got == fuzz::reference_pairs(query));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_pairs(text);
  FUZZ_CHECK(collapse_replacements(shell::form_decode(text)) == fuzz::reference_decode(text));

  const auto url = shell::read_page_address(text);
  if (!url.ok()) return 0;
  FUZZ_CHECK(url->text == text);
  FUZZ_CHECK(!url->scheme.empty());
  const auto query = shell::url_query(*url);
  // The query is what stands between the first '?' and the first '#', as written.
  const auto before_hash = text.substr(0, text.find('#'));
  const auto question = before_hash.find('?');
  FUZZ_CHECK(query.has_value() == (question != std::string_view::npos));
  if (query) {
    FUZZ_CHECK(*query == before_hash.substr(question + 1));
    check_pairs(*query);
  }
  return 0;
}
