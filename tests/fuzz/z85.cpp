// Z85, the invoke key's encoding: bytes survive a round trip, and a text the decoder accepts is
// the one encoding of what it decodes to. The key comparison agrees with plain equality.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/invoke_key.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> whole_groups(data, size - size % 4);
  const auto text = shell::z85_encode(whole_groups);
  FUZZ_CHECK(text.has_value());
  FUZZ_CHECK(text->size() == whole_groups.size() / 4 * 5);
  const auto back = shell::z85_decode(*text);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(std::ranges::equal(*back, whole_groups));
  if (size % 4 != 0) FUZZ_CHECK(!shell::z85_encode(std::span(data, size)).has_value());

  const std::string_view as_text(reinterpret_cast<const char*>(data), size);
  if (const auto decoded = shell::z85_decode(as_text)) {
    FUZZ_CHECK(decoded->size() == size / 5 * 4);
    FUZZ_CHECK(shell::z85_encode(*decoded) == as_text);
  }

  const auto half = as_text.substr(0, size / 2);
  const auto other = as_text.substr(size / 2);
  FUZZ_CHECK(shell::invoke_key_matches(half, other) == (half == other));
  FUZZ_CHECK(shell::invoke_key_matches(as_text, as_text));
  return 0;
}
