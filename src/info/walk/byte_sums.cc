#include "walk/byte_sums.h"

#include <zlib.h>

namespace brenlo::info {

// Blocks of 256 bytes, each added up in 16 bits (255 * 256 fits): a loop
// of a known count over bytes, which the compiler vectorises at -O2; a
// plain loop into 32 bits it leaves a byte at a time (docs/performance.md).
std::uint32_t byte_sum(std::span<const unsigned char> bytes) {
  constexpr std::size_t block = 256;
  std::uint32_t sum = 0;
  std::size_t at = 0;
  for (; bytes.size() - at >= block; at += block) {
    std::uint16_t part = 0;
    for (std::size_t k = 0; k < block; ++k) part = static_cast<std::uint16_t>(part + bytes[at + k]);
    sum += part;
  }
  for (; at < bytes.size(); ++at) sum += bytes[at];
  return sum;
}

std::uint32_t crc32_of(std::span<const unsigned char> bytes) {
  // zlib takes at most 4 GiB - 1 at a time: the input limit is far less.
  return static_cast<std::uint32_t>(::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace brenlo::info
