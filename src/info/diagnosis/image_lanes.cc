#include "diagnosis/image_lanes.h"

#include "brenlo/byte_lanes.h"

namespace brenlo::info {

image_lanes split_image(std::span<const unsigned char> image, std::uint64_t extent) {
  const auto pairs = static_cast<std::size_t>(lane_offset(extent));
  image_lanes lanes;
  lanes.even.resize(pairs);
  lanes.odd.resize(pairs);
  split_lanes(image.data(), pairs, lanes.even.data(), lanes.odd.data());
  return lanes;
}

}  // namespace brenlo::info
