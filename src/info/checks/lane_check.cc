#include "checks/lane_check.h"

#include <algorithm>
#include <cstring>

#include "checks/check_messages.h"
#include "walk/erased.h"
#include "walk/fill_in.h"

namespace brenlo::info {

bool check_lanes(std::span<const unsigned char> image, std::span<const unsigned char> upper,
                 std::span<const unsigned char> lower, const std::vector<record_info>& records,
                 unsigned char fill, findings& found) {
  // The lanes merged a block at a time, each block against the image's
  // bytes (memcmp runs at memory speed; the offset is sought only on a
  // difference), and behind the image against erased bytes.
  const std::size_t merged = 2 * std::min(upper.size(), lower.size());
  unsigned char block[4096];
  for (std::size_t from = 0; from < merged; from += sizeof block) {
    const std::size_t count = std::min(sizeof block, merged - from);
    merge_lanes(upper.data() + from / 2, lower.data() + from / 2, count / 2, block);
    const std::size_t common = from < image.size() ? std::min(count, image.size() - from) : 0;
    if (common > 0 && std::memcmp(block, image.data() + from, common) != 0) {
      const std::uint64_t at =
          from + static_cast<std::uint64_t>(
                     std::mismatch(block, block + common, image.data() + from).first - block);
      found.fault(at, info_msg::lanes_differ, record_at(records, at));
      return true;
    }
    const std::size_t erased = erased_prefix(block + common, count - common, fill);
    if (common + erased < count) {
      found.fault(from + common + erased, info_msg::lanes_behind_image);
      return true;
    }
  }
  if (merged < image.size()) {
    found.fault(merged, info_msg::lanes_short, record_at(records, merged));
    return true;
  }
  return false;
}

bool check_lane(std::span<const unsigned char> image, std::span<const unsigned char> read,
                lane which, const std::string& path, const std::vector<record_info>& records,
                unsigned char fill, findings& found) {
  const char* bytes = which == lane::upper ? info_msg::release_even : info_msg::release_odd;
  std::size_t k = 0;
  for (; k < read.size(); ++k) {
    const std::uint64_t at = image_offset_of(which, k);
    if (at < image.size()) {
      if (read[k] == image[at]) continue;
      found.fault(at, fill_in(info_msg::chip_differs, path.c_str(), bytes), record_at(records, at));
      return true;
    }
    if (!reads_erased(read[k], fill)) {
      found.fault(at, fill_in(info_msg::chip_behind_image, path.c_str(), bytes));
      return true;
    }
  }
  const std::uint64_t end = image_offset_of(which, k);
  if (end < image.size()) {
    found.fault(end, fill_in(info_msg::chip_short, path.c_str(), bytes), record_at(records, end));
    return true;
  }
  return false;
}

void check_lane_lengths(const lane_rest& rest, const std::string (&paths)[2], findings& found) {
  if (!rest.not_erased) return;
  const unsigned longer = parity_of(rest.longer);
  found.fault(rest.not_erased_offset,
              fill_in(info_msg::lane_lengths, paths[longer].c_str(), paths[1 - longer].c_str()));
}

}  // namespace brenlo::info
