#include "checks/test_pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "brenlo/byte_lanes.h"
#include "brenlo/record_header.h"

namespace brenlo::info {

input_bytes make_pattern_image(std::uint64_t chip_bytes) {
  if (chip_bytes < pattern_chip_minimum) return {};
  const std::uint64_t total = 2 * chip_bytes;
  input_bytes image(static_cast<std::size_t>(total));
  // Records of at most the largest body, the last one ending at the end of
  // the chips; every body even, so that no pad byte is left unprogrammed.
  const std::uint64_t most = record_header_size + record_body_limit;
  const std::uint64_t records = (total + most - 1) / most;
  std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(chip_bytes);
  std::uint64_t at = 0;
  for (std::uint64_t r = 0; r < records; ++r) {
    const std::uint64_t left = total - at;
    const std::uint64_t length =
        r + 1 == records ? left : std::min(most, left / (records - r) & ~std::uint64_t{1});
    const auto size = static_cast<std::uint32_t>(length - record_header_size);
    char name[record_name_size + 1] = {};
    std::snprintf(name, sizeof name, "PATTERN.%03u", static_cast<unsigned>(r));
    std::memset(image.data() + at, 0, record_header_size);
    encode_record_header(image.data() + at, name, 0, size);
    // xorshift32: a fixed sequence, the same on every system.
    for (std::uint64_t k = at + record_header_size; k < at + length; ++k) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      image[static_cast<std::size_t>(k)] = static_cast<unsigned char>(state >> 24);
    }
    at += length;
  }
  return image;
}

bool holds_pattern(std::span<const unsigned char> pattern, std::span<const unsigned char> upper,
                   std::span<const unsigned char> lower) {
  if (pattern.empty()) return false;  // chips too small for one
  const std::span<const unsigned char> lanes[] = {upper, lower};
  for (unsigned p = 0; p < 2; ++p) {
    const std::size_t length = pattern.size() / 2;
    if (lanes[p].size() != length) return false;
    std::size_t agree = 0;
    for (std::size_t k = 0; k < length; ++k) agree += lanes[p][k] == pattern[2 * k + p] ? 1u : 0u;
    if (8 * agree < length) return false;
  }
  return true;
}

}  // namespace brenlo::info
