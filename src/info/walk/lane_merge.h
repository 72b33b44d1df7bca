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

struct merged_lanes {
  input_bytes bytes;  // twice the shorter lane
  lane longer = lane::upper;
  // Whether the longer lane holds bytes other than FF (or fill) behind the
  // shorter one's end, and the image offset of the first.
  bool longer_not_erased = false;
  std::uint64_t not_erased_offset = 0;
};

merged_lanes merge_lane_bytes(std::span<const unsigned char> upper,
                              std::span<const unsigned char> lower, unsigned char fill);

}  // namespace brenlo::info
