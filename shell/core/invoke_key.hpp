// The command channel's per-run token: 16 random bytes written as 20 characters of Z85.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Z85 (ZeroMQ RFC 32): 4 bytes to 5 characters; the input length must be a multiple of 4.
std::optional<std::string> z85_encode(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text);

// 16 bytes from getrandom(2), Z85-encoded. Ends the process if the random source fails.
std::string new_invoke_key();

// Compares in time independent of where the texts differ.
bool invoke_key_matches(std::string_view expected, std::string_view given);

}  // namespace shell
