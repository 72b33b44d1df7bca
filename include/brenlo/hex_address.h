#pragma once
// Addresses on brenlo's command line (-f) and brenlo-info's (-a): hex, read
// the way C's strtol(word, nullptr, 16) reads it for a 32-bit long.

#include <cstdint>

namespace brenlo {

// The word read as strtol reads base 16 for a 32-bit long, stored as an
// unsigned value: 80000000 gives 0x7FFFFFFF, -1 gives 0xFFFFFFFF.
inline std::uint32_t read_hex_address(const char* word) {
  const char* p = word;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;

  // Saturates just above the largest magnitude either sign can keep.
  constexpr std::uint64_t limit = 0x80000001;
  std::uint64_t magnitude = 0;
  for (;; ++p) {
    unsigned digit = 0;
    if (*p >= '0' && *p <= '9') {
      digit = static_cast<unsigned>(*p - '0');
    } else if (*p >= 'a' && *p <= 'f') {
      digit = static_cast<unsigned>(*p - 'a' + 10);
    } else if (*p >= 'A' && *p <= 'F') {
      digit = static_cast<unsigned>(*p - 'A' + 10);
    } else {
      break;
    }
    magnitude = magnitude * 16 + digit;
    if (magnitude > limit) magnitude = limit;
  }
  if (!negative)
    return magnitude > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<std::uint32_t>(magnitude);
  if (magnitude >= 0x80000000) return 0x80000000u;
  return static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(magnitude));
}

}  // namespace brenlo
