#pragma once
// Hex digits both ways, and the two ways an address is read off a command
// line: brenlo's -f as C's strtol(word, nullptr, 16) reads it for a 32-bit
// long, brenlo-info's options as the exact value written.

#include <cstdint>
#include <optional>
#include <string>

namespace brenlo {

// Lower case, as every listing and message writes them.
inline constexpr char hex_digits[] = "0123456789abcdef";

// A byte that text cannot show as it is, written as \xNN (lower case), the
// one way every listing and picture escapes one.
inline void append_escaped(std::string& out, unsigned char byte) {
  out += "\\x";
  out += hex_digits[byte >> 4];
  out += hex_digits[byte & 0xF];
}

// A byte as two lower-case hex digits.
inline void append_hex_byte(std::string& out, unsigned char byte) {
  out += hex_digits[byte >> 4];
  out += hex_digits[byte & 0xF];
}

// The value of a hex digit in either case; -1 for any other byte.
inline int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The word read as strtol reads base 16 for a 32-bit long, stored as an
// unsigned value: 80000000 gives 0x7FFFFFFF, -1 gives 0xFFFFFFFF.
std::uint32_t read_hex_address(const char* word);

// A hex number from 0 to ffffffff, with or without 0x: the value as it is
// written. Nothing for any other text.
std::optional<std::uint32_t> read_hex_number(const std::string& text);

}  // namespace brenlo
