/*
 * Makes and checks the command channel's key: new_invoke_key fills 16 bytes from getrandom and
 * encodes them as Z85 text, and invoke_key_matches compares a presented key with it; z85_decode
 * reverses the encoding.
 */
#include "core/invoke_key.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "shell/failure.hpp"

namespace shell {

namespace {

constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

int z85_value(char c) {
  const char* at = std::strchr(kAlphabet, c);
  // strchr also finds the terminating NUL, so that character is excluded explicitly and maps to -1
  // like any character outside the alphabet.
  return c != '\0' && at ? static_cast<int>(at - kAlphabet) : -1;
}

}  // namespace

std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::string text;
  text.reserve(bytes.size() / 4 * 5);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Each group of four bytes is read big-endian and written as five base-85 digits, most
    // significant first.
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
    char group[5];
    for (int k = 4; k >= 0; --k) {
      group[k] = kAlphabet[value % 85];
      value /= 85;
    }
    text.append(group, 5);
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text) {
  if (text.size() % 5 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 5 * 4);
  for (std::size_t i = 0; i < text.size(); i += 5) {
    std::uint64_t value = 0;
    for (int k = 0; k < 5; ++k) {
      const int digit = z85_value(text[i + k]);
      if (digit < 0) return std::nullopt;
      value = value * 85 + static_cast<std::uint64_t>(digit);
    }
    // Five digits can reach 85^5-1 = 4437053124, above 2^32-1, so such groups are refused.
    if (value > 0xFFFFFFFFu) return std::nullopt;
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back((value >> shift) & 0xFF);
  }
  return bytes;
}

std::string new_invoke_key() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // getrandom can return fewer bytes than asked or fail with EINTR, so the loop retries until
    // all 16 are filled.
    const ssize_t n = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(std::string("the random source failed: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  // 16 is a multiple of 4, so encoding always succeeds and yields 20 characters.
  return *z85_encode(bytes);
}

bool invoke_key_matches(std::string_view expected, std::string_view given) {
  // Keys of other lengths are refused at once; equal-length keys are compared in full, ORing every
  // byte difference.
  if (expected.size() != given.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    diff |= static_cast<unsigned char>(expected[i] ^ given[i]);
  return diff == 0;
}

}  // namespace shell
