#pragma once
// The records of an image walked by the walk itself (record_walk.h),
// passing by the bodies: where the converted programs put the start
// address, known before the walk, so that nothing of an image of any size
// waits for it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brenlo::info {

struct header_scan {
  // The start address most whole converted programs put it at (on a tie,
  // the first of them's), and the name of the first program that does.
  std::optional<std::uint32_t> start;
  std::string program;
  std::uint64_t programs = 0;  // the converted programs
  std::uint64_t agreeing = 0;  // those that put the start there
  std::uint64_t records = 0;   // whole records
  bool faulty = false;         // the walk found a fault
};

// Of the start addresses the programs put the start at, in the order met:
// the one most of them put it at (on a tie, the first program's), as the
// index of its first program, and how many do. None for no program.
struct start_majority {
  std::size_t first = 0;
  std::uint64_t agreeing = 0;
};
std::optional<start_majority> most_agreed(const std::vector<std::uint32_t>& starts);

// Scans the image's bytes from its start, the walk counting fill as erased
// (--fill) and knowing the input's size.
header_scan scan_headers(std::span<const unsigned char> image, unsigned char fill,
                         std::uint64_t size);
// The same for the image two lanes make, merged; the image ends with the
// shorter one (what the longer holds behind it is the walk's own check).
header_scan scan_lane_headers(std::span<const unsigned char> upper,
                              std::span<const unsigned char> lower, unsigned char fill,
                              std::uint64_t size);

}  // namespace brenlo::info
