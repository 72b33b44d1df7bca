#include "walk/lane_merge.h"

#include <algorithm>

#include "walk/erased.h"

namespace brenlo::info {

lane_rest rest_of_lanes(std::span<const unsigned char> upper, std::span<const unsigned char> lower,
                        unsigned char fill) {
  lane_rest rest;
  const std::size_t pairs = std::min(upper.size(), lower.size());
  rest.longer = lower.size() > upper.size() ? lane::lower : lane::upper;
  const std::span<const unsigned char> behind =
      (rest.longer == lane::upper ? upper : lower).subspan(pairs);
  const std::size_t erased = erased_prefix(behind.data(), behind.size(), fill);
  if (erased < behind.size()) {
    rest.not_erased = true;
    rest.not_erased_offset = image_offset_of(rest.longer, pairs + erased);
  }
  return rest;
}

merged_lanes merge_lane_bytes(std::span<const unsigned char> upper,
                              std::span<const unsigned char> lower, unsigned char fill) {
  merged_lanes merged;
  const std::size_t pairs = std::min(upper.size(), lower.size());
  merged.bytes.resize(2 * pairs);
  merge_lanes(upper.data(), lower.data(), pairs, merged.bytes.data());
  merged.rest = rest_of_lanes(upper, lower, fill);
  return merged;
}

}  // namespace brenlo::info
