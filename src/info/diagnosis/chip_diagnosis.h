#pragma once
// The chips read back, diagnosed as far as their bytes tell: against the
// image where it is verified (an image given, or the test pattern the
// lanes hold), else what needs no image (the lanes given swapped, each
// lane's cause alone), and the bytes several reads of a chip disagree on.

#include <cstdint>
#include <optional>

#include "diagnosis/lane_report.h"
#include "diagnosis/read_votes.h"
#include "walk/findings.h"
#include "walk/image_inputs.h"

namespace brenlo::info {

struct chips_read {
  const image_inputs& inputs;
  bool verified = false;      // against the image
  bool lanes_differ = false;  // from the image, as the checks found
  unsigned char fill = 0xFF;
  std::uint64_t chip_bytes = 0;  // --chip, or the test pattern's part: a part names the pins
  // The chips whose reads were combined as their part's cells read; null
  // for none.
  const read_combination* combined = nullptr;
};

// The lanes' report where there is one to give; the faults said in found.
// walked: the image the inputs made (the lanes alone merged are changed in
// place to try them otherwise, and left as they were).
std::optional<lanes_report> diagnose_chips(const chips_read& chips, made_image& walked,
                                           findings& found);

// The lines each lane's cause names, as the chip read as that lane is
// probed (lane_cause::named) on a part of part_bytes (--chip; 0: none),
// which lanes keeps as its chip_bytes.
void probe_causes(lanes_report& lanes, std::uint64_t part_bytes);

}  // namespace brenlo::info
