#include "diagnosis/chip_diagnosis.h"

#include "diagnosis/image_lanes.h"
#include "diagnosis/lane_diagnosis.h"
#include "diagnosis/read_votes.h"

namespace brenlo::info {

namespace {

lane_report& report_of(lanes_report& lanes, lane which) {
  return which == lane::upper ? lanes.upper : lanes.lower;
}

// The weak bits of the chip's reads, where they were combined as its cells
// read.
const weak_cells* weak_of(const chips_read& chips, lane which) {
  if (chips.combined == nullptr) return nullptr;
  const std::optional<weak_cells>& weak = chips.combined->chips[parity_of(which)];
  return weak ? &*weak : nullptr;
}

// The image and its lanes (or the one chip given): why they differ, where
// they do.
lanes_report against_image(const chips_read& chips, const made_image& walked, findings& found) {
  const image_inputs& inputs = chips.inputs;
  lanes_report diagnosis;
  for (const lane which : {lane::upper, lane::lower}) {
    const input_file* chip = inputs.chip(which);
    if (chip == nullptr) {
      report_of(diagnosis, which).given = false;
    } else {
      report_of(diagnosis, which) = sound_lane(chip->path());
    }
  }
  // A lane longer than the other and not erased there: why, too (a chip
  // read as a larger part). Reads that tie made the lanes differ.
  if (chips.lanes_differ || walked.rest.not_erased) {
    const image_lanes lanes = split_image(walked.bytes, walked.totals().image_bytes);
    if (const auto one = inputs.one_chip()) {
      report_of(diagnosis, *one) =
          diagnose_lane(lanes, walked.records(), *inputs.chip(*one), *one, chips.fill, true);
    } else {
      diagnose_lanes(lanes, walked.records(), *inputs.upper, *inputs.lower, chips.fill, diagnosis);
    }
  }
  for (const lane which : {lane::upper, lane::lower}) {
    if (const input_file* chip = inputs.chip(which)) {
      report_unstable(*chip, which, true, weak_of(chips, which), report_of(diagnosis, which),
                      found);
    }
  }
  return diagnosis;
}

// The lanes alone were given the other way round: a fault, each lane's
// cause, named as given (the upper file holds the odd bytes).
lanes_report given_swapped(const image_inputs& inputs, findings& found) {
  lanes_report swapped{sound_lane(inputs.lower->path()), sound_lane(inputs.upper->path())};
  swapped.upper.cause = lane_cause{cause_kind::swapped};
  swapped.upper.cause->holds = lane::lower;
  swapped.lower.cause = lane_cause{cause_kind::swapped};
  swapped.lower.cause->holds = lane::upper;
  found.fault(0, finding_code::lanes_given_swapped, behind_records,
              found.numbers({found.text(inputs.lower->path()), found.text(inputs.upper->path())}));
  return swapped;
}

}  // namespace

std::optional<lanes_report> diagnose_chips(const chips_read& chips, made_image& walked,
                                           findings& found) {
  const image_inputs& inputs = chips.inputs;
  std::optional<lanes_report> report;
  if (chips.verified && inputs.any_chip()) report = against_image(chips, walked, found);
  if (walked.swapped) {
    report = given_swapped(inputs, found);
  } else if (!chips.verified && inputs.both_chips() && found.any_fault()) {
    // The lanes alone walk as no sound image: what needs no image to tell.
    lanes_report alone{sound_lane(inputs.upper->path()), sound_lane(inputs.lower->path())};
    // Where both orders were walked already, they are not walked again.
    diagnose_lanes_alone(*inputs.upper, *inputs.lower, walked.merged.bytes,
                         walked.totals().image_bytes, chips.fill, !walked.both_orders, alone);
    if (alone.upper.cause || alone.lower.cause) report = alone;
  }
  if (!chips.verified) {
    // No image to tell which read is right: the unstable bytes are said
    // all the same, a fault where the reads tie.
    for (const lane which : {lane::upper, lane::lower}) {
      lane_report unused;
      if (const input_file* chip = inputs.chip(which)) {
        report_unstable(*chip, which, false, weak_of(chips, which), unused, found);
      }
    }
  }
  if (report) probe_causes(*report, chips.chip_bytes);
  return report;
}

void probe_causes(lanes_report& lanes, std::uint64_t part_bytes) {
  lanes.chip_bytes = part_bytes;
  for (const lane which : {lane::upper, lane::lower}) {
    std::optional<lane_cause>& cause = report_of(lanes, which).cause;
    if (!cause) continue;
    const auto named = [&](chip_line kind, unsigned n) {
      cause->named.push_back(probe_line(kind, n, which, part_bytes));
    };
    const unsigned i = cause->lines[0], j = cause->lines[1];
    switch (cause->kind) {
      case cause_kind::address_line:
        named(chip_line::address, cause->line);
        break;
      case cause_kind::data_line:
        named(chip_line::data, cause->line);
        break;
      case cause_kind::address_lines_swapped:
      case cause_kind::address_lines_shorted:
        named(chip_line::address, i);
        named(chip_line::address, j);
        break;
      case cause_kind::data_lines_swapped:
        named(chip_line::data, i);
        named(chip_line::data, j);
        break;
      case cause_kind::data_address_short:
        named(chip_line::data, i);
        named(chip_line::address, j);
        break;
      case cause_kind::inverted:
        for (unsigned d = 0; d < 8; ++d) {
          if ((cause->mask >> d & 1u) != 0) named(chip_line::data, d);
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace brenlo::info
