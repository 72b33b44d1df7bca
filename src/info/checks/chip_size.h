#pragma once
// The size of the two 8-bit chips (--chip) and whether the image fits them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "walk/fault_sink.h"
#include "walk/input_file.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// The size of one 8-bit chip: bytes ("131072"), with K or M for 1,024 and
// 1,048,576 ("128K"), or a part of the 27C series ("27C010", any case).
// Nothing for any other text or a size of 0.
std::optional<std::uint64_t> read_chip_size(const std::string& text);
// The 27C part of a chip of bytes ("27C010"); empty where none is.
std::string part_of_size(std::uint64_t bytes);

// A chip's checksums as a programmer shows them once its lane is loaded
// into an erased buffer of the chip's size: the lane, then FF to the end.
struct chip_sums {
  std::uint16_t sum16 = 0;  // the bytes' sum in 16 bits
  std::uint32_t sum32 = 0;  // and in 32
  std::uint32_t crc32 = 0;
};

struct chip_fit {
  std::uint64_t size = 0;      // each chip's bytes
  std::uint64_t used = 0;      // what each lane of the image takes
  std::uint64_t free = 0;      // left on each chip
  std::uint64_t too_many = 0;  // the bytes a lane takes beyond the chip
  chip_sums sums[2];           // by lane (brenlo/byte_lanes.h)
};

// Sums each chip's bytes from the image's, as the walk reads them (the
// image, or the lanes merged): each lane up to the chip's size, then FF.
class chip_summer : public walk_listener {
 public:
  explicit chip_summer(std::uint64_t size) : size_(size) {}
  void image_bytes(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override;
  // The sums of both chips, their lanes filled with FF to the chip's size.
  void finish(chip_sums (&sums)[2]) const;

 private:
  void add(unsigned lane, const unsigned char* bytes, std::size_t count);

  std::uint64_t size_;
  chip_sums sums_[2];
  std::uint64_t taken_[2] = {0, 0};      // each lane's bytes summed
  std::vector<unsigned char> split_[2];  // a block's bytes of each lane
};

// The bytes each lane of an image of image_bytes takes on its chip.
inline std::uint64_t lane_bytes_of(std::uint64_t image_bytes) { return (image_bytes + 1) / 2; }

// How the image's lanes fit chips of size bytes; a fault when they do not,
// and for each lane read back that is longer than its chip (the wrong part
// given, or read with the wrong size).
chip_fit check_chip(std::uint64_t size, std::uint64_t image_bytes,
                    const std::vector<const input_file*>& lanes, fault_sink& faults);

}  // namespace brenlo::info
