#include "walk/lane_merge.h"

#include <algorithm>

#include "brenlo/byte_lanes.h"
#include "walk/erased.h"

namespace brenlo::info {

std::size_t lane_merge::read(unsigned char* into, std::size_t count) {
  std::size_t done = 0;
  while (!ended_ && done < count) {
    const std::size_t want = std::min((count - done) / 2, sizeof upper_block_);
    if (want == 0) break;
    const std::size_t got_upper = upper_.read(upper_block_, want);
    const std::size_t got_lower = lower_.read(lower_block_, want);
    const std::size_t pairs = std::min(got_upper, got_lower);
    merge_lanes(upper_block_, lower_block_, pairs, into + done);
    done += 2 * pairs;
    merged_ += 2 * pairs;
    if (got_upper != want || got_lower != want) {
      ended_ = true;
      if (got_upper > pairs) {
        longer_ = &upper_;
        check_rest(upper_, upper_block_ + pairs, got_upper - pairs, lane::upper);
      } else if (got_lower > pairs) {
        longer_ = &lower_;
        check_rest(lower_, lower_block_ + pairs, got_lower - pairs, lane::lower);
      }
    }
  }
  return done;
}

void lane_merge::check_rest(input_file& longer, const unsigned char* left, std::size_t count,
                            lane which) {
  std::uint64_t lane_at = lane_offset(merged_);
  unsigned char block[read_block_size / 4];
  for (;;) {
    const std::size_t erased = erased_prefix(left, count, fill_);
    if (!not_erased_ && erased < count) {
      not_erased_ = true;
      not_erased_offset_ = image_offset_of(which, lane_at + erased);
    }
    lane_at += count;
    count = longer.read(block, sizeof block);
    left = block;
    if (count == 0) return;
  }
}

}  // namespace brenlo::info
