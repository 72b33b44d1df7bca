#pragma once
// The two lanes read back from the chips against the image: as the image's
// bytes go by the walk, the same number of merged lane bytes is read and
// compared; behind the image the lanes must be erased. The first
// difference is a fault at its image offset, and is said once.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "walk/fault_sink.h"
#include "walk/lane_merge.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

class lane_check : public walk_listener {
 public:
  // fill: the value a programmer pads a read with, erased too behind the
  // image.
  lane_check(lane_merge& lanes, fault_sink& faults, unsigned char fill);

  void image_bytes(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override;
  // The image has ended at image_end: what the lanes hold behind it.
  void finish(std::uint64_t image_end);
  // Whether a difference was found (and said).
  bool differs() const { return said_; }

 private:
  // Fills the block from the lanes when it is used up; false at their end.
  bool refill();

  lane_merge& lanes_;
  fault_sink& faults_;
  std::vector<unsigned char> block_;
  std::size_t have_ = 0;
  std::size_t at_ = 0;
  bool said_ = false;  // a difference was said
  unsigned char fill_;
};

// A longer lane that is not erased behind the shorter one's end.
void check_lane_lengths(const lane_merge& lanes, fault_sink& faults);

}  // namespace brenlo::info
