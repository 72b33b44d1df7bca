#pragma once
// The size of the two 8-bit chips (--chip) and whether the image fits them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "walk/findings.h"
#include "walk/image_inputs.h"

namespace brenlo::info {

// The size of one 8-bit chip: bytes ("131072"), with K or M for 1,024 and
// 1,048,576 ("128K"), or a part of the 27C series ("27C010", any case).
// Nothing for any other text or a size of 0.
std::optional<std::uint64_t> read_chip_size(const std::string& text);
// The 27C part of a chip of bytes ("27C010"); empty where none is.
std::string part_of_size(std::uint64_t bytes);

// What a part's cells do, which tells how its reads are combined. A UV
// EPROM holds a programmed 0 as charge on a cell's gate: charge that leaks
// away makes the 0 read 1, at times and then always, and an erased 1 never
// reads 0.
enum class part_kind { uv_eprom };

// The sizes of the parts of the 27C series, each once, ascending.
std::vector<std::uint64_t> part_sizes();

// The kind of the part a --chip word names ("27C010", any case); none for
// a size in bytes or any other text.
std::optional<part_kind> kind_of_part(const std::string& text);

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

// A chip's sums once it is loaded with a lane: the lane up to the chip's
// size, then FF.
chip_sums sum_chip(std::span<const unsigned char> lane, std::uint64_t size);

// Each chip's sums once it is loaded with its lane of the image's bytes
// (the image, or the lanes merged): the lane up to the chip's size, then FF.
void sum_chips(std::span<const unsigned char> image, std::uint64_t size, chip_sums (&sums)[2]);

// The bytes each lane of an image of image_bytes takes on its chip.
inline std::uint64_t lane_bytes_of(std::uint64_t image_bytes) { return (image_bytes + 1) / 2; }

// How the image's lanes fit chips of size bytes; a fault when they do not,
// and for each lane read back that is longer than its chip (the wrong part
// given, or read with the wrong size).
// Each lane read back: its path and size.
struct lane_file_size {
  std::string path;
  std::uint64_t bytes;
};
chip_fit check_chip(std::uint64_t size, std::uint64_t image_bytes,
                    const std::vector<lane_file_size>& lanes, findings& found);

// --chip: the image's lanes and each chip read back against chips of
// size (check_chip), and a stream given as the image that holds more than
// both chips; where the inputs make an image, how it fits, with each
// chip's sums once it is loaded with its lane.
std::optional<chip_fit> check_chip_size(std::uint64_t size, const made_image& walked,
                                        const image_inputs& inputs, findings& found);

}  // namespace brenlo::info
