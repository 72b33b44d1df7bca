#pragma once
// The image's extent split into its even and odd bytes, for the diagnosis.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "walk/input_file.h"

namespace brenlo::info {

// A lane's bytes.
using lane_bytes = std::vector<unsigned char>;

// The image's extent split into its even and odd bytes.
struct image_lanes {
  lane_bytes even, odd;
};

// The image's extent, read again from the bytes the input holds; false
// when they are fewer.
bool read_image_lanes(const input_file& image, std::uint64_t extent, image_lanes& lanes);

}  // namespace brenlo::info
