#pragma once
// Where the image lies on the device. The first record's address is given
// (-a), or else read off the converted programs: a program's text base lies
// 68 bytes behind its record's address (record_text_offset), so
//
//   start = text base - 68 - the record's image offset
//
// The start is the one most programs put it at (on a tie, the first
// program's), and every program that puts it elsewhere is a fault: one
// damaged text base blames itself, not the healthy programs behind it.
// With no program, the start is the default, 206000, and the summary says
// that it was assumed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "walk/findings.h"
#include "walk/image.h"
#include "walk/record_list.h"

namespace brenlo::info {

// Of the start addresses the programs put the start at, in the order met:
// the one most of them put it at (on a tie, the first program's), as the
// index of its first program, and how many do. None for no program.
struct start_majority {
  std::size_t first = 0;
  std::uint64_t agreeing = 0;
};
std::optional<start_majority> most_agreed(const std::vector<std::uint32_t>& starts);

image_start decide_start(const record_list& records, std::optional<std::uint32_t> given);

// The programs that put the start elsewhere, each a fault before its
// record, and the records that reach past the 68000's address space, one
// warning behind them all.
void check_addresses(const record_list& records, const image_start& start, findings& found);

}  // namespace brenlo::info
