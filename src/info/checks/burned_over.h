#pragma once
// A chip programmed over another release without erasing. Programming only
// turns a 1 into 0, so such a chip reads the new lane ANDed with the old
// one, bit by bit, each lane as burned (its bytes, then FF); the programmer
// may even have verified it, against the cells it could program. Where a
// chip that differs from its expected lane reads so with the same lane of
// one of the --releases images, that release is named. A chip that reads
// as a release's lane exactly holds that release, and is not said to be
// burned over.

#include <cstddef>
#include <span>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "checks/releases.h"
#include "diagnosis/lane_report.h"
#include "walk/image.h"
#include "walk/image_inputs.h"

namespace brenlo::info {

// The images (by their place among those given) whose lane which, burned
// under the expected image's, makes the chip read as it does: expected &
// release in every byte, erased (FF or fill) where both are, and neither
// the expected lane nor the release's byte for byte. A byte with a bit the
// reads tie on (ties, where there are any) proves nothing: none fits it.
std::vector<std::size_t> burned_over(std::span<const unsigned char> chip, const unsigned char* ties,
                                     std::span<const unsigned char> expected,
                                     const std::vector<release_image>& images, lane which,
                                     unsigned char fill);

// Each lane diagnosed against the image walked whose cause is only bits
// cleared (or that differs behind the image alone) and that reads as its
// lane of the image programmed over a release: its cause named so. Lanes
// diagnosed without an image differ in no byte counted, and are left.
void name_burned_over(const image& walked, const image_inputs& inputs,
                      const std::vector<release_image>& images, unsigned char fill,
                      lanes_report& lanes);

}  // namespace brenlo::info
