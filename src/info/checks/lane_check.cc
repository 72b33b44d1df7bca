#include "checks/lane_check.h"

#include <algorithm>
#include <cstring>

#include "checks/check_messages.h"
#include "walk/erased.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

constexpr std::size_t block_size = read_block_size;

}  // namespace

lane_check::lane_check(lane_merge& lanes, fault_sink& faults, unsigned char fill)
    : lanes_(lanes), faults_(faults), block_(block_size), fill_(fill) {}

bool lane_check::refill() {
  if (at_ < have_) return true;
  have_ = lanes_.read(block_.data(), block_.size());
  at_ = 0;
  return have_ > 0;
}

void lane_check::image_bytes(std::uint64_t offset, const unsigned char* bytes, std::size_t count) {
  while (count > 0 && !said_) {
    if (!refill()) {
      faults_.fault(offset, info_msg::lanes_short);
      said_ = true;
      return;
    }
    const std::size_t take = std::min(count, have_ - at_);
    const unsigned char* merged = block_.data() + at_;
    // memcmp runs at memory speed; the offset is sought only on a difference.
    if (std::memcmp(bytes, merged, take) != 0) {
      const auto same =
          static_cast<std::size_t>(std::mismatch(bytes, bytes + take, merged).first - bytes);
      faults_.fault(offset + same, info_msg::lanes_differ);
      said_ = true;
    }
    at_ += take;
    bytes += take;
    count -= take;
    offset += take;
  }
}

void lane_check::finish(std::uint64_t image_end) {
  std::uint64_t offset = image_end;
  while (!said_ && refill()) {
    const std::size_t erased = erased_prefix(block_.data() + at_, have_ - at_, fill_);
    if (at_ + erased < have_) {
      faults_.fault(offset + erased, info_msg::lanes_behind_image);
      said_ = true;
    }
    offset += have_ - at_;
    at_ = have_;
  }
}

void check_lane_lengths(const lane_merge& lanes, fault_sink& faults) {
  if (lanes.longer_lane_not_erased()) {
    faults.fault(
        lanes.not_erased_offset(),
        fill_in(info_msg::lane_lengths, lanes.longer_lane().c_str(), lanes.shorter_lane().c_str()));
  }
}

}  // namespace brenlo::info
