#pragma once
// --checksum HEX: which release a labelled chip holds. Programmers and
// archives write a chip's checksum on its label in one of several
// conventions, each a sum, what it is over, and its range:
//
//   sum     the bytes summed to 16 or to 32 bits; the words summed (two
//           bytes a word, the first the high one or the low one) to 16 or
//           to 32 bits; the CRC-32
//   over    the upper chip (the image's even bytes), the lower chip (its
//           odd bytes), or the pair (the image's bytes, the words the
//           16-bit bus reads: the upper chip's byte high)
//   range   each chip filled with FF to its part's size (the erased buffer
//           a programmer loads a lane into), or the bytes alone (as a
//           buffer padded with 00 sums too)
//
// Every release's chips are summed in every convention, filled to each
// part of the 27C series that holds its lanes (to --chip alone, where it
// is given), and each that gives the value is named.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checks/releases.h"

namespace brenlo::info {

enum class sum_kind {
  byte_16,
  byte_32,
  word_high_16,
  word_low_16,
  word_high_32,
  word_low_32,
  crc32
};
inline constexpr sum_kind last_sum_kind = sum_kind::crc32;

enum class sum_over { upper, lower, pair };
inline constexpr sum_over last_sum_over = sum_over::pair;

// One convention whose sum of one release is the value.
struct checksum_match {
  std::size_t image = 0;  // by its place among the images
  sum_over over = sum_over::upper;
  sum_kind kind = sum_kind::byte_16;
  std::uint64_t chip_bytes = 0;  // each chip filled with FF to this size; 0: the bytes alone
  std::uint64_t bytes = 0;       // the bytes summed: the chip's (both, for the pair), or the lane's
};

struct checksum_answer {
  std::uint32_t value = 0;
  std::vector<std::string> images;
  std::vector<std::uint64_t> chip_sizes;  // every size the chips were filled to, ascending
  std::vector<checksum_match> found;      // by image, then over, then sum, then range
};

// The conventions in which a release's chips sum to value; the chips
// filled to chip_size where given, else to each part that holds both of a
// release's lanes.
checksum_answer find_checksum(std::uint32_t value, const std::vector<release_image>& images,
                              std::optional<std::uint64_t> chip_size);

}  // namespace brenlo::info
