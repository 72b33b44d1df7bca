#pragma once
// The test pattern of --make-pattern: an image in brenlo's record layout
// that fills both chips of a part whole, its bodies bytes of a fixed
// pseudo-random sequence. Every byte of each chip is programmed and no two
// offsets are alike, so each single wiring fault (an address line stuck,
// two crossed or tied, a data line stuck, two crossed, a data line tied to
// an address line) reads back as no other does, and the diagnosis names
// it. A read-back is told for the pattern by its bytes alone: an eighth of
// each chip agrees with the pattern of its size (other bytes agree with it
// one time in 256; a single wiring fault leaves half of them or more).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "brenlo/record_header.h"
#include "walk/image_inputs.h"
#include "walk/input_file.h"
#include "walk/trouble.h"

namespace brenlo::info {

// The smallest chips the pattern fits: its record's header takes 16 bytes
// of each.
inline constexpr std::uint64_t pattern_chip_minimum = record_header_size / 2;

// The pattern's image for two chips of chip_bytes each (2 * chip_bytes);
// empty for chips below pattern_chip_minimum, which hold no record.
input_bytes make_pattern_image(std::uint64_t chip_bytes);

// Whether the two chips read back hold the pattern of chips of chip_bytes:
// an eighth of each lane's bytes at least agree with it.
bool holds_pattern(std::span<const unsigned char> pattern, std::span<const unsigned char> upper,
                   std::span<const unsigned char> lower);

// The pattern the two lanes alone hold (no image given beside them), and
// the chips' size: --chip, or lanes that are both the size of a part; none
// where they hold no pattern.
struct held_pattern {
  input_bytes image;
  std::uint64_t chip_bytes = 0;
};
std::optional<held_pattern> pattern_held(const image_inputs& inputs,
                                         std::optional<std::uint64_t> chip_size);

// A file written, with its size.
struct written_file {
  std::string path;
  std::uint64_t bytes = 0;
};

// --make-pattern DIR: the pattern's image and two lanes for chips of
// chip_bytes, written into the folder (made where it is not there) as
// PATTERN.ABS, .UPR and .LWR, all three whole before any is put in place;
// the trouble where one cannot be written.
std::optional<trouble> write_pattern(const std::string& folder, std::uint64_t chip_bytes,
                                     std::vector<written_file>& written);

}  // namespace brenlo::info
