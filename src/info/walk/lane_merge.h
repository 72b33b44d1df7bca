#pragma once
// The image read back from its two byte lanes (their layout:
// brenlo/byte_lanes.h). Where one lane is longer than the other, the image
// ends with the shorter one; the rest of the longer one must be erased
// (FF), as the unburnt part of a chip reads.

#include <cstdint>
#include <span>

#include "brenlo/byte_lanes.h"
#include "walk/input_file.h"

namespace brenlo::info {

// What the longer lane holds behind the shorter one's end: whether bytes
// other than FF (or fill), and the image offset of the first.
struct lane_rest {
  lane longer = lane::upper;
  bool not_erased = false;
  std::uint64_t not_erased_offset = 0;
};
lane_rest rest_of_lanes(std::span<const unsigned char> upper, std::span<const unsigned char> lower,
                        unsigned char fill);

struct merged_lanes {
  input_bytes bytes;  // twice the shorter lane
  lane_rest rest;
};
merged_lanes merge_lane_bytes(std::span<const unsigned char> upper,
                              std::span<const unsigned char> lower, unsigned char fill);

}  // namespace brenlo::info
