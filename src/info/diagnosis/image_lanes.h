#pragma once
// The image's extent split into its even and odd bytes, for the diagnosis:
// read again from its file, or kept as it went by the walk.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "walk/walk_listener.h"

namespace brenlo::info {

// A lane's bytes.
using lane_bytes = std::vector<unsigned char>;

// The image's extent split into its even and odd bytes.
struct image_lanes {
  lane_bytes even, odd;
};

// Keeps the image's bytes as they go by the walk, split into its lanes:
// for an image that cannot be read a second time (a stream). Only as far as
// the lanes read back can reach: no byte behind it is ever compared.
class image_keeper : public walk_listener {
 public:
  void keep_at_most(std::uint64_t bytes) { limit_ = bytes; }
  void image_bytes(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override;
  // The lanes of the extent, the rest dropped; what was not kept reads FF.
  image_lanes take(std::uint64_t extent);

 private:
  std::uint64_t limit_ = ~std::uint64_t{0};
  std::vector<unsigned char> even_, odd_;
};

// Reads the image's extent from its file again; false when it cannot.
bool read_image_lanes(const std::string& path, std::uint64_t extent, image_lanes& lanes);

}  // namespace brenlo::info
