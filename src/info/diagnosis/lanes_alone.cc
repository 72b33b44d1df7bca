#include "diagnosis/lane_diagnosis.h"

#include <utility>

#include "brenlo/byte_lanes.h"
#include "diagnosis/lane_causes.h"
#include "diagnosis/lane_pass.h"
#include "walk/erased.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"

namespace brenlo::info {

namespace {

// Whether the lanes merged walk as a sound image once change is made to
// them: made in place and undone again (each change undoes itself), so
// that no second image of the lanes is held.
template <typename Change>
bool walks_sound_changed(std::span<unsigned char> merged, unsigned char fill, Change change) {
  change(merged);
  const bool sound = walks_sound(merged, fill);
  change(merged);
  return sound;
}

// Whether the lanes make a sound image merged the other way round (the
// longer one erased behind the shorter, whichever it is).
bool walks_swapped(std::span<unsigned char> merged, bool rest_erased, unsigned char fill) {
  return rest_erased && walks_sound_changed(merged, fill, [](std::span<unsigned char> bytes) {
           for (std::size_t k = 0; k + 1 < bytes.size(); k += 2) std::swap(bytes[k], bytes[k + 1]);
         });
}

// Whether the lane, every bit of it inverted (as an inverting buffer reads
// a chip, its erased part too), makes a sound image with the other.
bool reads_inverted(std::span<unsigned char> merged, const input_file& file,
                    const input_file& other, lane which, unsigned char fill) {
  // Behind the shorter lane, the longer must read erased: inverted, where
  // it is this one.
  const std::size_t pairs = merged.size() / 2;
  const std::span<const unsigned char> mine = file.bytes(), theirs = other.bytes();
  for (std::size_t k = pairs; k < mine.size(); ++k) {
    if (!reads_erased(static_cast<unsigned char>(~mine[k]), fill)) return false;
  }
  if (erased_prefix(theirs.data() + pairs, theirs.size() - pairs, fill) < theirs.size() - pairs) {
    return false;
  }
  return walks_sound_changed(merged, fill, [which](std::span<unsigned char> bytes) {
    for (std::size_t k = parity_of(which); k < bytes.size(); k += 2) {
      bytes[k] = static_cast<unsigned char>(~bytes[k]);
    }
  });
}

// One lane read alone: whether it is all FF, and behind the extent what a
// measure pass sees there (lane_pass's behind fields).
struct alone_pass {
  bool blank = true;
  lane_pass behind;
};

}  // namespace

void diagnose_lanes_alone(const input_file& upper, const input_file& lower,
                          std::span<unsigned char> merged, std::uint64_t extent, unsigned char fill,
                          bool try_swapped, lanes_report& report) {
  const input_file* files[] = {&upper, &lower};
  lane_report* reports[] = {&report.upper, &report.lower};
  const std::uint64_t lane_extent = lane_offset(extent);
  alone_pass passes[2];
  const bool same = upper.bytes() == lower.bytes();
  for (int i = 0; i < 2; ++i) {
    alone_pass& p = passes[i];
    const input_bytes& read = files[i]->bytes();
    p.blank = erased_prefix(read.data(), read.size(), erased_byte) == read.size();
    for (std::size_t k = lane_extent; k < read.size(); ++k) p.behind.note_behind(read[k]);
  }
  const bool swapped =
      try_swapped && !passes[0].blank && !passes[1].blank && !same &&
      walks_swapped(merged, !rest_of_lanes(upper.bytes(), lower.bytes(), fill).not_erased, fill);
  for (int i = 0; i < 2; ++i) {
    const lane which = i == 0 ? lane::upper : lane::lower;
    lane_cause cause;
    cause.holds = which;
    if (passes[i].blank) {
      cause.kind = cause_kind::blank;
    } else if (const auto value = one_value(*files[i], fill)) {
      cause.kind = cause_kind::one_value;
      cause.byte = *value;
    } else if (same) {
      // Which chip was read twice takes the image to tell.
      cause.kind = cause_kind::same_chip;
      cause.holds_known = false;
    } else if (swapped) {
      cause.kind = cause_kind::swapped;
      cause.holds = other_lane(which);
    } else if (walks_sound(files[i]->bytes(), fill)) {
      // The file is an image of its own: the image burned instead of the
      // lane.
      cause.kind = cause_kind::whole_image;
    } else if (reads_inverted(merged, *files[i], *files[1 - i], which, fill)) {
      cause.kind = cause_kind::inverted;
      cause.mask = 0xFF;
    } else {
      // Behind the records: FF, the fill given, or a cause there.
      const lane_pass& behind = passes[i].behind;
      if (reads_erased(behind.behind_value, fill)) continue;
      const auto found = cause_behind(*files[i], which, lane_extent, behind);
      if (!found) continue;
      cause = *found;
    }
    reports[i]->cause = cause;
  }
}

}  // namespace brenlo::info
