// A plain reading of the URL standard's application/x-www-form-urlencoded parser, to compare our
// reader with: percent-decode, '+' as a space, then UTF-8 decode with replacement.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// Picks the length from the code point's range: one byte below 0x80, two below 0x800, three below
// 0x10000, else four. Each lead byte carries the high bits and each continuation byte six more, so
// 0xE9 gives 0xC3 (0xC0 | 3) then 0xA9 (0x80 | 0x29).
inline void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The Encoding standard's UTF-8 decoder, error mode replacement.
inline std::string utf8_decode_with_replacement(std::string_view bytes) {
  std::string out;
  // needed and seen count the continuation bytes of the current sequence; lower and upper bound
  // the next one, narrowed after the leads 0xE0, 0xED, 0xF0 and 0xF4 so that overlong, surrogate
  // and too-large forms fail.
  char32_t code_point = 0;
  int needed = 0, seen = 0;
  unsigned lower = 0x80, upper = 0xBF;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      if (byte <= 0x7F) {
        out += static_cast<char>(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        code_point = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
        code_point = byte & 0x0F;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
        code_point = byte & 0x07;
      } else {
        out += "\xEF\xBF\xBD";
      }
      continue;
    }
    // A byte outside the bounds ends the sequence with one replacement and is read again as a lead
    // byte, so 0xC3 0x41 gives a replacement then "A".
    if (byte < lower || byte > upper) {
      code_point = 0;
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      out += "\xEF\xBF\xBD";
      --i;  // the byte starts over
      continue;
    }
    // Only the first continuation byte has narrowed bounds; later ones take the full 0x80..0xBF
    // range.
    lower = 0x80;
    upper = 0xBF;
    code_point = (code_point << 6) | (byte & 0x3F);
    if (++seen == needed) {
      append_utf8(out, code_point);
      code_point = 0;
      needed = seen = 0;
    }
  }
  // Input that ends inside a sequence gives one more replacement.
  if (needed != 0) out += "\xEF\xBF\xBD";
  return out;
}

// Searching again from the same offset shrinks any run to a single replacement: three become two,
// then one. Both readings pass through it, so they need not agree on how many replacements one bad
// sequence yields.
inline std::string collapse_replacements(std::string text) {
  static constexpr std::string_view kTwo = "\xEF\xBF\xBD\xEF\xBF\xBD";
  for (auto at = text.find(kTwo); at != std::string::npos; at = text.find(kTwo, at))
    text.erase(at, 3);
  return text;
}

inline int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' is decoded only when two hex digits follow it, so a trailing "%4" stays as written. An
// encoded plus stays a plus: "a+b%2Bc" gives "a b+c".
inline std::string reference_decode(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      bytes += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
               hex(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return collapse_replacements(utf8_decode_with_replacement(bytes));
}

// Pieces between '&' are split at their first '='; empty pieces are skipped, and a piece without
// '=' gets an empty value, so "a=1&&b" gives (a, 1) and (b, "").
inline std::vector<std::pair<std::string, std::string>> reference_pairs(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (true) {
    const auto amp = query.find('&');
    const auto pair = query.substr(0, amp);
    if (!pair.empty()) {
      const auto eq = pair.find('=');
      pairs.emplace_back(reference_decode(pair.substr(0, eq)),
                         eq == std::string_view::npos ? "" : reference_decode(pair.substr(eq + 1)));
    }
    // A trailing '&' leaves an empty last piece, which adds no pair.
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return pairs;
}

}  // namespace fuzz
