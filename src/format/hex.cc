/*
 * Two readers of hexadecimal text. read_hex_address is lenient: it skips leading white space,
 * takes a sign and a 0x prefix, stops at the first non-digit and clamps to the signed 32-bit
 * range. read_hex_number accepts only a whole string of hex digits that fits in 32 bits.
 */
#include "brenlo/hex.h"

namespace brenlo {

std::uint32_t read_hex_address(const char* word) {
  const char* p = word;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  // The sign is optional; p steps past it either way, and negative records whether it was a minus.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;

  // Saturates just above the largest magnitude either sign can keep.
  constexpr std::uint64_t limit = 0x80000001;
  std::uint64_t magnitude = 0;
  // Reading stops at the first non-digit without error, so a word with no digits gives 0.
  for (int digit = hex_digit_value(*p); digit >= 0; digit = hex_digit_value(*++p)) {
    magnitude = magnitude * 16 + static_cast<unsigned>(digit);
    // Clamping after every digit keeps the 64-bit product from overflowing, however long the
    // input.
    if (magnitude > limit) magnitude = limit;
  }
  if (!negative)
    return magnitude > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<std::uint32_t>(magnitude);
  if (magnitude >= 0x80000000) return 0x80000000u;
  // Two's complement of the magnitude: "-10" reads 16 and returns 0xFFFFFFF0.
  return static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(magnitude));
}

std::optional<std::uint32_t> read_hex_number(const std::string& text) {
  std::size_t at = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 2 : 0;
  // An empty string or a bare "0x" has no digits and is refused.
  if (at == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; at < text.size(); ++at) {
    const int digit = hex_digit_value(text[at]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
    // Checked after every digit, so "100000000" is refused as soon as it passes 32 bits.
    if (value > 0xFFFFFFFF) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace brenlo
