#pragma once
// --svg FILE: a picture of the two chips, for the bench. One band per chip
// along its offsets (to the chip's size with --chip; the axis in hex), each
// record a span with its name where it fits, free space, the differing
// bytes marked, the unstable bytes of several reads at its head; under each
// band eight rows, one per data line of the chip, marking where that bit
// differs: a stuck data line is a full row, an address-line fault stripes.
// A low address line's stripes are finer than a bin: below, close-ups of
// the lane from its first difference on (lane_bins' close_ups) show them,
// a row of cells of 1 byte, then of 8, 64, ... Then a legend and the cause
// lines.
//
// The chip is drawn in picture_bins bins, and the records one span each up
// to picture_records_kept of them, so that the picture of an image of any
// size holds at most a few thousand elements.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "diagnosis/lane_report.h"
#include "walk/record_list.h"

namespace brenlo::info {

inline constexpr std::size_t picture_bins = 400;
inline constexpr std::size_t picture_records_kept = 1000;

struct picture_record {
  std::string name;
  std::uint64_t offset = 0, length = 0;  // in the image
};

// The records the picture spans, the first picture_records_kept of them;
// the rest are counted.
struct picture_records {
  std::vector<picture_record> kept;
  std::uint64_t more = 0;
};
picture_records records_pictured(const record_list& records);

struct picture {
  std::uint64_t chip_bytes = 0;  // along each band
  const picture_records* records = nullptr;
  const lane_bins* bins = nullptr;  // by lane; none where the lanes were not compared
  // By lane: the unstable bytes of several reads in the same bins; none
  // (or empty) where no chip was read more than once.
  const std::vector<std::uint64_t>* unstable[2] = {nullptr, nullptr};
  std::vector<std::string> causes;  // the cause lines
  std::uint64_t part_bytes = 0;     // --chip: the part whose pins label the rows
  bool lanes_given = false;         // lanes read back, compared with an image or not
};

// The bins of a chip of chip_bytes: each covers this many of its offsets.
std::uint64_t picture_bin_bytes(std::uint64_t chip_bytes);

// Writes the picture to path, whole or not at all; false, with the
// system's reason, when it could not be written.
bool write_picture(const std::string& path, const picture& facts, std::string& reason);

}  // namespace brenlo::info
