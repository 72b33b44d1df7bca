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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "diagnosis/lane_report.h"
#include "walk/image.h"
#include "walk/image_inputs.h"
#include "walk/record_list.h"
#include "walk/trouble.h"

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

// The lane closer than the bins show it, from its first difference on: a
// row of close_up_cells cells of cell_bytes each, from a multiple of the
// row's length; a cell is marked where a byte of it differs (behind the
// image: is not erased). A low address line's stripes, finer than a bin,
// show in the row whose cells are no larger than them.
inline constexpr std::size_t close_up_cells = 64;
struct close_up {
  std::uint64_t from = 0;  // lane offset of the first cell
  std::uint64_t cell_bytes = 1;
  std::vector<unsigned char> marked;  // by cell
};

// Where a lane differs, in bins of bin_bytes lane offsets: each bin's
// differing bytes, and the data lines (bits) that differ in it; and
// close-ups with cells of 1, 8, 64, ... bytes, each finer than a bin
// (close_up_bytes), none where the lane agrees.
struct lane_bins {
  std::uint64_t bin_bytes = 1;
  std::vector<std::uint64_t> differing;
  std::vector<unsigned char> bits;
  std::vector<close_up> close_ups;

  lane_bins(std::uint64_t bytes_per_bin, std::size_t bins)
      : bin_bytes(bytes_per_bin), differing(bins), bits(bins) {}
  void mark(std::uint64_t lane_at, unsigned char differing_bits) {
    const auto bin = static_cast<std::size_t>(
        std::min<std::uint64_t>(lane_at / bin_bytes, differing.size() - 1));
    ++differing[bin];
    bits[bin] = static_cast<unsigned char>(bits[bin] | differing_bits);
  }
};

// The cell sizes of the close-ups of a lane in bins of bin_bytes: 1, 8,
// 64, ... while smaller than a bin.
inline std::vector<std::uint64_t> close_up_bytes(std::uint64_t bin_bytes) {
  std::vector<std::uint64_t> sizes;
  for (std::uint64_t cell = 1; cell < bin_bytes; cell *= 8) sizes.push_back(cell);
  return sizes;
}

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

// Writes the picture to path, whole or not at all; the trouble when it
// could not be written.
std::optional<trouble> write_picture(const std::string& path, const picture& facts);

// What a run's picture is drawn from.
struct pictured_run {
  const image& walked;
  const image_inputs& inputs;
  bool verified = false;  // the chips compared with the image (given, or their test pattern)
  const std::optional<lanes_report>& lanes;  // the diagnosis
  std::optional<std::uint64_t> chip_size;    // --chip
  unsigned char fill = 0xFF;
};

// --svg FILE: the picture of the run's chips: along each band the chip
// with --chip, else as far as the image's lanes or the lane files reach;
// where each lane the diagnosis found differing differs from the image,
// the bytes several reads disagree on, and the causes. Written whole or
// not at all; the trouble when it could not be.
std::optional<trouble> draw_picture(const std::string& path, const pictured_run& run);

}  // namespace brenlo::info
