#pragma once
// Several reads of one chip, voted on as they were read (walk/input_file.h):
// the reads cut short, the bytes they disagree on, and the bits they tie on,
// said as findings.

#include <cstdint>
#include <optional>

#include "brenlo/byte_lanes.h"
#include "diagnosis/lane_report.h"
#include "walk/findings.h"
#include "walk/image_inputs.h"
#include "walk/input_file.h"

namespace brenlo::info {

// Reads of a chip that tie on a bit leave it unknown: the image offset of
// the first byte of either chip with a bit tied, if any.
std::optional<std::uint64_t> first_tie(const image_inputs& inputs);

// The chip's reads: each read shorter than the longest a fault; the bytes
// they disagree on in report, a warning where the lane as voted is proven
// (verified: it agrees with the image, so read it again; else: no bit
// ties), else a fault.
void report_unstable(const input_file& chip, lane which, bool verified, lane_report& report,
                     findings& found);

}  // namespace brenlo::info
