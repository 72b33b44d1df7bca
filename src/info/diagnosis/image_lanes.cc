/*
 * Splits an image into its even and odd byte lanes: split_image takes an even leading extent, and
 * split_whole_image takes every byte into reused lanes of equal length.
 */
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

void split_whole_image(std::span<const unsigned char> image, image_lanes& lanes) {
  const std::size_t pairs = image.size() / 2;
  lanes.even.resize(pairs + image.size() % 2);
  lanes.odd.resize(lanes.even.size());
  split_lanes(image.data(), pairs, lanes.even.data(), lanes.odd.data());
  // Five bytes: two pairs are split, then the even lane's third byte is the fifth byte and the odd
  // lane's reads FF.
  if (image.size() % 2 != 0) {
    lanes.even.back() = image.back();
    lanes.odd.back() = 0xFF;
  }
}

}  // namespace brenlo::info
