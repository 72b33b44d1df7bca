#pragma once
// Where a line a cause names is probed: the 68000's bus line behind it, and
// with a part of the 27C series the pin of its package.
//
//   68000 bus   A1 ... A23         D15 ... D8        D7 ... D0
//   upper chip  A0 ... A22         D7  ... D0
//   lower chip  A0 ... A22                           D7 ... D0
//
// A chip's A(n) is the CPU's A(n+1): the 16-bit bus addresses words, and
// the two chips hold a word's two bytes. The upper chip's D(n) is D(n+8).

#include <cstdint>
#include <optional>

#include "brenlo/byte_lanes.h"

namespace brenlo::info {

enum class chip_line { address, data };

// The CPU's line number behind line n of the chip of lane chip.
unsigned cpu_line(chip_line kind, unsigned n, lane chip);

// The pin of the part's package that carries line n, for the byte-wide
// parts in JEDEC's DIP packages (28 pins: 27C64, 27C128, 27C256, 27C512; 32
// pins: 27C010, 27C020, 27C040, 27C080), told by the chip's size; none for
// a line the part does not have, or a chip of any other size.
std::optional<unsigned> package_pin(std::uint64_t chip_bytes, chip_line kind, unsigned n);

// A line of a chip as a technician probes it: the CPU's line behind it and,
// on a part of the 27C series, the pin that carries it.
struct probed_line {
  chip_line kind = chip_line::address;
  unsigned line = 0;            // the chip's A(line) or D(line)
  unsigned cpu = 0;             // the CPU's line: cpu_line
  std::optional<unsigned> pin;  // package_pin; none without such a part
};

// Line n of the chip of lane chip, a part of chip_bytes (0: none named).
probed_line probe_line(chip_line kind, unsigned n, lane chip, std::uint64_t chip_bytes);

}  // namespace brenlo::info
