#include "walk/lane_merge.h"

#include <algorithm>

#include "walk/erased.h"

namespace brenlo::info {

merged_lanes merge_lane_bytes(std::span<const unsigned char> upper,
                              std::span<const unsigned char> lower, unsigned char fill) {
  merged_lanes merged;
  const std::size_t pairs = std::min(upper.size(), lower.size());
  merged.bytes.resize(2 * pairs);
  merge_lanes(upper.data(), lower.data(), pairs, merged.bytes.data());
  merged.longer = lower.size() > upper.size() ? lane::lower : lane::upper;
  const std::span<const unsigned char> rest =
      (merged.longer == lane::upper ? upper : lower).subspan(pairs);
  const std::size_t erased = erased_prefix(rest.data(), rest.size(), fill);
  if (erased < rest.size()) {
    merged.longer_not_erased = true;
    merged.not_erased_offset = image_offset_of(merged.longer, pairs + erased);
  }
  return merged;
}

}  // namespace brenlo::info
