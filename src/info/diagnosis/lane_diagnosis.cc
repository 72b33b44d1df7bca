#include "diagnosis/lane_diagnosis.h"

#include "brenlo/byte_lanes.h"
#include "diagnosis/lane_causes.h"
#include "diagnosis/lane_pass.h"

namespace brenlo::info {

namespace {

// Reads of a chip that tie on a bit leave it unknown: no cause can be
// proven of the chip, whatever the rest of it reads.
bool in_doubt(const input_file& chip) { return chip.votes().tied_bytes > 0; }

}  // namespace

void diagnose_lanes(const image_lanes& image, const record_list& records, const input_file& upper,
                    const input_file& lower, unsigned char fill, lanes_report& report) {
  const lane_input inputs[] = {{upper, image.even, image.odd, lane::upper},
                               {lower, image.odd, image.even, lane::lower}};
  lane_report* reports[] = {&report.upper, &report.lower};
  lane_pass passes[2];
  for (int i = 0; i < 2; ++i) {
    passes[i].fill = fill;
    *reports[i] = sound_lane(inputs[i].source.path());
    measure(inputs[i], image, records, fill, *reports[i], passes[i]);
  }
  // Swapped chips prove something only where the image's lanes differ;
  // then each lane differs from its own. A file that holds the other chip
  // exactly while the other file holds its own chip: one chip read twice.
  const bool holds_other[] = {passes[0].holds_other && reports[0]->differing_bytes > 0,
                              passes[1].holds_other && reports[1]->differing_bytes > 0};
  const bool swapped = holds_other[0] && holds_other[1];
  for (int i = 0; i < 2; ++i) {
    lane_report& lane = *reports[i];
    const lane_report& other = *reports[1 - i];
    // Reads that tie leave bits unknown: no cause is proven.
    if (!lane.differs() || in_doubt(inputs[i].source)) continue;
    lane_cause cause;
    cause.holds = other_lane(inputs[i].which);
    if (swapped || (holds_other[i] && other.missing_bytes == 0 && other.differing_bytes > 0)) {
      cause.kind = cause_kind::swapped;
    } else if (holds_other[i] && other.differing_bytes == 0) {
      cause.kind = cause_kind::same_chip;
    } else if (lane.differing_bytes > 0) {
      cause = cause_within(inputs[i], lane, passes[i],
                           holds_other[1 - i] ? tried_lanes::other_first : tried_lanes::own_first);
    } else if (auto behind = cause_behind(inputs[i].source, inputs[i].which,
                                          inputs[i].expected.size(), passes[i])) {
      cause = *behind;
    } else {
      continue;
    }
    lane.cause = cause;
    settle_burn_over(lane, inputs[i].source, inputs[i].which);
  }
}

lane_report diagnose_lane(const image_lanes& image, const record_list& records,
                          const input_file& chip, lane against, unsigned char fill,
                          bool other_too) {
  const bool upper = against == lane::upper;
  const lane_input in{chip, upper ? image.even : image.odd, upper ? image.odd : image.even,
                      against};
  lane_report report = sound_lane(chip.path());
  lane_pass pass;
  pass.fill = fill;
  measure(in, image, records, fill, report, pass);
  // Reads that tie leave bits unknown: no cause is proven.
  if (in_doubt(chip)) return report;
  if (other_too && pass.holds_other && report.differing_bytes > 0 &&
      report.not_erased_behind == 0) {
    lane_cause cause{cause_kind::other_lane};
    cause.holds = other_lane(against);
    report.cause = cause;
  } else if (report.differing_bytes > 0) {
    report.cause =
        cause_within(in, report, pass, other_too ? tried_lanes::own_first : tried_lanes::own_only);
  } else if (report.not_erased_behind > 0) {
    report.cause = cause_behind(chip, against, in.expected.size(), pass);
  }
  settle_burn_over(report, chip, against);
  return report;
}

}  // namespace brenlo::info
