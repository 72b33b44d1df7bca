#pragma once
// The causes of a lane read back that differs from its lane of the image,
// told from a pass over it (diagnosis/lane_pass.h): each names a fault that
// explains every differing byte, the simplest first.

#include <cstdint>
#include <optional>

#include "brenlo/byte_lanes.h"
#include "diagnosis/lane_pass.h"
#include "diagnosis/lane_report.h"
#include "walk/input_file.h"

namespace brenlo::info {

// The lanes of the image a wiring fault is tried against: the lane's own,
// then the other (first, for the lane of a pair of swapped chips whose
// other lane holds the other chip exactly); or its own alone, where the
// other lane is a candidate of its own.
enum class tried_lanes { own_first, other_first, own_only };

// The cause of a lane that differs within the extent, tried against the
// bytes of its own chip, then against those of the other chip.
lane_cause cause_within(const lane_input& in, const lane_report& report, const lane_pass& pass,
                        tried_lanes tried);

// The cause of a lane that agrees within the extent but not behind it: a
// programmer's fill other than FF, or a chip read as a larger part.
std::optional<lane_cause> cause_behind(const input_file& source, lane which, std::uint64_t length,
                                       const lane_pass& pass);

// The value every byte of the file reads, where that is one value and not
// erased (FF or fill): a blank chip read too fast (F7 throughout), or not
// selected by the programmer; none where the bytes differ.
std::optional<unsigned char> one_value(const input_file& file, unsigned char fill);

// The cause's burn_over, from the report's counts (against the lane which
// of the image), where the cause is of what the cells hold: none for a
// wiring fault, a read or the programmer, for the other chip's bytes, and
// where bytes are missing or the reads tie.
void settle_burn_over(lane_report& report, const input_file& chip, lane which);

}  // namespace brenlo::info
