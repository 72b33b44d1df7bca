#pragma once
// Bytes compared eight at a time, where a pass over a whole lane is the
// cost of a command (the diagnosis, --releases): docs/performance.md says
// what each saves.

#include <cstdint>
#include <cstring>

namespace brenlo::info {

// Eight bytes as one word, in the host's order.
inline std::uint64_t load_word(const unsigned char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The high bit of every byte of x that is not 0.
inline std::uint64_t nonzero_bytes(std::uint64_t x) {
  constexpr std::uint64_t high_bits = 0x8080808080808080;
  return (((x & ~high_bits) + ~high_bits) | x) & high_bits;
}

// The bytes of x that are not 0: one high bit a byte, summed by a multiply.
inline std::uint64_t nonzero_byte_count(std::uint64_t x) {
  return ((nonzero_bytes(x) >> 7) * 0x0101010101010101) >> 56;
}

}  // namespace brenlo::info
