#pragma once
// The image's extent split into its even and odd bytes, for the diagnosis.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/large_memory.h"

namespace brenlo::info {

// A lane's bytes, in large pages where there are, and not cleared before
// the split fills them (as an input's bytes): the 8 MiB lanes of the
// device's image in small pages, cleared first, cost 4,000 page faults,
// most of the time of a diagnosis (docs/performance.md).
using lane_bytes = std::vector<unsigned char, large_allocator<unsigned char>>;

// The image's extent split into its even and odd bytes.
struct image_lanes {
  lane_bytes even, odd;
};

// The first extent bytes of the image (extent even, within its bytes).
image_lanes split_image(std::span<const unsigned char> image, std::uint64_t extent);

// Every byte of the image into lanes, whose memory is used again: an odd
// last byte is the even lane's, and the odd lane reads FF beside it, so
// that both lanes are of one length.
void split_whole_image(std::span<const unsigned char> image, image_lanes& lanes);

}  // namespace brenlo::info
