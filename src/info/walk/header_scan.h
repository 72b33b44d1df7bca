#pragma once
// The record headers of an image file walked alone, seeking past the
// bodies, by the walk's own rules (record_walk.h): where the first
// converted program puts the start address, known before the walk, so that
// nothing of an image of any size waits for it.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace brenlo::info {

struct header_scan {
  // The scan went as far as the walk will (the end, the tail, or a record
  // the walk stops at); false after a read error: then it proves nothing.
  bool complete = false;
  // The first whole converted program's start address, and its name.
  std::optional<std::uint32_t> start;
  std::string program;
};

// Scans the file from its start; the file is left anywhere.
header_scan scan_headers(std::FILE* file);

}  // namespace brenlo::info
