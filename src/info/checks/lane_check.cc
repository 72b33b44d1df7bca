#include "checks/lane_check.h"

#include <algorithm>
#include <cstring>

#include "checks/check_messages.h"
#include "walk/erased.h"
#include "walk/fill_in.h"

namespace brenlo::info {

bool check_lanes(std::span<const unsigned char> image, const merged_lanes& lanes,
                 const std::vector<record_info>& records, unsigned char fill, findings& found) {
  const std::span<const unsigned char> merged(lanes.bytes);
  const std::size_t common = std::min(image.size(), merged.size());
  // memcmp runs at memory speed; the offset is sought only on a difference.
  if (std::memcmp(image.data(), merged.data(), common) != 0) {
    const auto at = static_cast<std::uint64_t>(
        std::mismatch(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(common),
                      merged.begin())
            .first -
        image.begin());
    found.fault(at, info_msg::lanes_differ, record_at(records, at));
    return true;
  }
  if (merged.size() < image.size()) {
    found.fault(common, info_msg::lanes_short, record_at(records, common));
    return true;
  }
  const std::span<const unsigned char> behind = merged.subspan(common);
  const std::size_t erased = erased_prefix(behind.data(), behind.size(), fill);
  if (erased < behind.size()) {
    found.fault(common + erased, info_msg::lanes_behind_image);
    return true;
  }
  return false;
}

void check_lane_lengths(const merged_lanes& lanes, const std::string (&paths)[2], findings& found) {
  if (!lanes.longer_not_erased) return;
  const unsigned longer = parity_of(lanes.longer);
  found.fault(lanes.not_erased_offset,
              fill_in(info_msg::lane_lengths, paths[longer].c_str(), paths[1 - longer].c_str()));
}

}  // namespace brenlo::info
