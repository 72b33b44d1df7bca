#pragma once
// What the diagnosis finds of each lane read back: the counts, the records
// hit and the cause, image offsets throughout.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "diagnosis/chip_pins.h"

namespace brenlo::info {

// Each cause names a fault that explains every differing byte of a lane.
enum class cause_kind {
  swapped,                // the file holds the other chip, and the other file this one
  blank,                  // every byte reads FF
  address_line,           // A{line} stuck at stuck
  data_line,              // D{line} stuck at stuck
  bits_cleared,           // every differing bit reads 0
  bits_set,               // every differing bit reads 1
  unexplained,            // none of them
  same_chip,              // the file holds the other chip, and so does the other file
  interrupted,            // right up to from, erased from there on
  short_read,             // the file ends early, and agrees up to its end
  mirrored,               // behind the image the read repeats every chip_size bytes
  fill,                   // behind the image every byte reads byte, not FF
  address_lines_swapped,  // A{lines[0]} and A{lines[1]} crossed
  address_lines_shorted,  // A{lines[0]} and A{lines[1]} tied: both read as their AND (stuck
                          // 0) or their OR (stuck 1)
  data_lines_swapped,     // D{lines[0]} and D{lines[1]} crossed
  data_address_short,     // D{lines[0]} tied to A{lines[1]}: reads stuck where it is stuck
  whole_image,            // the chip holds the image's bytes from its start, not its lane
  inverted,               // the data lines of mask read inverted in every byte
  shifted,                // the chip holds its lane moved by shift bytes
  other_lane,             // one chip alone: it holds the other chip's lane (holds)
  charge_loss,            // a few programmed bits read 1: cells that lost charge
  burned_over,            // the lane ANDed with a release's (over): programmed over it
  programmer_blocks,      // the differences lie in the programmer's blocks (block, at)
  one_value,              // every byte reads byte: the programmer or its timing
};

// Where in the programmer's blocks of a size the differences lie.
enum class block_place {
  start,        // at the first byte of blocks
  end,          // at the last byte of blocks
  every_other,  // in every other block, each of which reads one value
};

struct lane_cause {
  cause_kind kind = cause_kind::unexplained;
  unsigned line = 0;   // address line A{n} or data line D{n}
  unsigned stuck = 0;  // the value it is stuck at
  unsigned lines[2] = {};
  lane holds = lane::upper;               // the chip whose bytes the file holds
  bool holds_known = true;                // false: without an image, which chip is not told
  std::uint64_t from = 0;                 // interrupted: the image offset of the first erased byte
  std::uint64_t bytes = 0, expected = 0;  // short: the file's length, the lane's
  std::uint64_t chip_size = 0;            // mirrored
  unsigned byte = 0;                      // fill
  unsigned mask = 0;                      // inverted: the data lines, a bit each
  std::int64_t shift = 0;                 // shifted: chip offset = lane offset + shift
  // Whether the image's lane burns over what the chip holds without
  // erasing: no bit reads 0 where the lane has 1, and nothing but FF behind
  // it. None where the read does not show what the cells hold (a wiring
  // fault, a read of another size, the programmer) or the fix is no
  // burning (chips swapped).
  std::optional<bool> burn_over = std::nullopt;
  std::uint64_t bits = 0;               // charge_loss: the bits read 1
  bool flipping = false;                // charge_loss: they read 0 in some reads (else: scattered)
  std::vector<std::string> over = {};   // burned_over: the releases whose lane fits alike
  unsigned block = 0;                   // programmer_blocks: the block's bytes
  block_place at = block_place::start;  // programmer_blocks
  std::uint64_t blocks = 0;             // programmer_blocks: the blocks the differences hit
  // The lines it names (the lines of a wiring fault, each data line that
  // reads inverted), as the chip they are named for is probed: set once the
  // lane and the part are known (probe_causes).
  std::vector<probed_line> named = {};
};

struct record_hit {
  std::string name;
  std::uint64_t offset = 0;  // the record's image offset
  std::uint64_t bytes = 0;   // its differing bytes in this lane
};

inline constexpr std::uint64_t no_offset = ~std::uint64_t{0};

// The records hit that a lane's report names, at most: the rest are
// counted, so that the report stays small for an image of any size.
inline constexpr std::size_t records_kept = 10000;

struct lane_report {
  bool given = true;  // false: the chip was not given (one chip verified alone)
  std::string file;
  std::uint64_t differing_bytes = 0;   // within the extent, missing bytes included
  std::uint64_t missing_bytes = 0;     // the file ends before the extent does
  std::uint64_t file_end = no_offset;  // then: the image offset of its first byte missing
  std::uint64_t first = no_offset;     // image offsets of the first and last difference
  std::uint64_t last = no_offset;
  std::uint64_t bits_cleared = 0;       // read 0 where the image has 1
  std::uint64_t bits_set = 0;           // read 1 where the image has 0
  std::vector<record_hit> records;      // the first records_kept records hit
  std::uint64_t records_more = 0;       // records hit beyond them
  std::uint64_t not_erased_behind = 0;  // bytes behind the extent that are not FF
  std::uint64_t first_behind = no_offset;
  std::optional<lane_cause> cause;  // none where the lane agrees
  // Several reads of the chip: how many, and the bytes they disagree on.
  std::size_t reads = 1;
  std::uint64_t unstable_bytes = 0;
  std::uint64_t unstable_first = no_offset;  // image offset
  unsigned unstable_bits = 0;                // every bit that disagrees somewhere

  bool differs() const { return differing_bytes > 0 || not_erased_behind > 0; }
};

struct lanes_report {
  lane_report upper, lower;
  // The chips' size where it was given (--chip): a part of the 27C series
  // names the pins of the lines a cause names. 0: not given.
  std::uint64_t chip_bytes = 0;
};

// A lane that agrees: the counts all 0, no cause.
inline lane_report sound_lane(const std::string& file) {
  lane_report lane;
  lane.file = file;
  return lane;
}

}  // namespace brenlo::info
