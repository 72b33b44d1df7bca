#pragma once
// Several reads of one chip, voted on as they were read (walk/input_file.h):
// the reads cut short, the bytes they disagree on, and the bits they tie on,
// said as findings; and, for a part whose cells only leak, the reads
// combined as its cells read instead of voted on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "diagnosis/lane_report.h"
#include "walk/findings.h"
#include "walk/image_inputs.h"
#include "walk/input_file.h"

namespace brenlo::info {

// A bit the reads of a chip disagree on, taken as 0: a programmed cell
// losing its charge. At a chip offset; read 0 in zeros of the reads.
struct weak_bit {
  std::uint64_t offset = 0;
  unsigned bit = 0;
  std::size_t zeros = 0;
};

// The weak bits a chip's reads list, at most: the rest are counted.
inline constexpr std::size_t weak_bits_kept = 10000;

struct weak_cells {
  std::string file;
  std::size_t reads = 0;
  std::uint64_t count = 0;     // every weak bit
  std::vector<weak_bit> bits;  // the first weak_bits_kept of them
};

// By lane: the chips whose reads were combined as their part's cells read.
struct read_combination {
  std::optional<weak_cells> chips[2];
};

// With cells_leak (--chip names a UV EPROM: a programmed 0 whose charge
// leaks reads 1 at times, an erased 1 never reads 0), the reads of each
// chip that disagree as weak cells do are combined so that a bit read 0 in
// any read is 0: every bit they disagree on is one the image has 0 (where
// the image is given, which tells the direction), or without it each byte
// they disagree on has one such bit, in at most one byte in 256 of the
// chip's. Reads that disagree otherwise (a poor contact: many bytes, both
// ways) keep the vote, and their bytes are said as unstable.
read_combination combine_reads(image_inputs& inputs, bool cells_leak);

// Reads of a chip that tie on a bit leave it unknown: the image offset of
// the first byte of either chip with a bit tied, if any.
std::optional<std::uint64_t> first_tie(const image_inputs& inputs);

// The chip's reads: each read shorter than the longest a fault; the bytes
// they disagree on in report, a warning where the lane as voted is proven
// (verified: it agrees with the image, so read it again; else: no bit
// ties), else a fault. Reads combined as the part's cells read (weak, not
// null) are said as their weak bits instead, a warning.
void report_unstable(const input_file& chip, lane which, bool verified, const weak_cells* weak,
                     lane_report& report, findings& found);

}  // namespace brenlo::info
