#pragma once
// The image's extent split into its even and odd bytes, for the diagnosis.

#include <cstdint>
#include <span>
#include <vector>

namespace brenlo::info {

// A lane's bytes.
using lane_bytes = std::vector<unsigned char>;

// The image's extent split into its even and odd bytes.
struct image_lanes {
  lane_bytes even, odd;
};

// The first extent bytes of the image (extent even, within its bytes).
image_lanes split_image(std::span<const unsigned char> image, std::uint64_t extent);

}  // namespace brenlo::info
