#pragma once
// The image read back from its two byte lanes (their layout:
// brenlo/byte_lanes.h), merged in blocks, never the whole image at once.
// Where one lane is longer than the other, the image ends with the shorter
// one; the rest of the longer one must be erased (FF), as the unburnt part
// of a chip reads.

#include <cstddef>
#include <cstdint>
#include <string>

#include "brenlo/byte_lanes.h"
#include "walk/erased.h"
#include "walk/input_file.h"

namespace brenlo::info {

class lane_merge {
 public:
  lane_merge(input_file& upper, input_file& lower) : upper_(upper), lower_(lower) {}
  // The value a programmer pads a read with: erased too behind the shorter
  // lane.
  void count_as_erased(unsigned char fill) { fill_ = fill; }

  // Up to count image bytes (count even); fewer only at the end.
  std::size_t read(unsigned char* into, std::size_t count);

  // After the end: whether the longer lane held bytes other than FF behind
  // the shorter one's end, and the image offset of the first.
  bool longer_lane_not_erased() const { return not_erased_; }
  std::uint64_t not_erased_offset() const { return not_erased_offset_; }
  const std::string& longer_lane() const { return longer_->path(); }
  const std::string& shorter_lane() const { return (longer_ == &upper_ ? lower_ : upper_).path(); }

 private:
  void check_rest(input_file& longer, const unsigned char* left, std::size_t count, lane which);

  input_file& upper_;
  input_file& lower_;
  input_file* longer_ = &upper_;
  bool ended_ = false;
  bool not_erased_ = false;
  std::uint64_t merged_ = 0;
  std::uint64_t not_erased_offset_ = 0;
  unsigned char fill_ = erased_byte;
  // Half a read block each: a merged block is one read block.
  static constexpr std::size_t block_size_ = read_block_size / 2;
  unsigned char upper_block_[block_size_] = {};
  unsigned char lower_block_[block_size_] = {};
};

}  // namespace brenlo::info
