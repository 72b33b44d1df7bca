#pragma once
// The two lanes read back from the chips against the image: their merge
// must hold the image's bytes, and behind the image only erased ones. The
// first difference is a fault at its image offset, and is said once.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "walk/findings.h"
#include "walk/image.h"
#include "walk/image_inputs.h"
#include "walk/lane_merge.h"
#include "walk/record_list.h"

namespace brenlo::info {

// Whether the lanes differ from the image (said to found, before the
// record the difference lies in). fill: the value a programmer pads a read
// with, erased too behind the image. first_tie: the image offset of the
// first byte that several reads of a chip tie on, if any: a bit of it
// proves neither value, so the lanes differ there (behind the image: are
// not erased there) where it comes first, as the diagnosis counts it.
bool check_lanes(std::span<const unsigned char> image, std::span<const unsigned char> upper,
                 std::span<const unsigned char> lower, const record_list& records,
                 unsigned char fill, std::optional<std::uint64_t> first_tie, findings& found);

// One chip read back without the other (which: the lane it was given as;
// path: its file) against the image's lane of that chip, said as
// check_lanes says it.
bool check_lane(std::span<const unsigned char> image, std::span<const unsigned char> read,
                lane which, const std::string& path, const record_list& records, unsigned char fill,
                std::optional<std::uint64_t> first_tie, findings& found);

// A longer lane that is not erased behind the shorter one's end; the
// paths by lane.
void check_lane_lengths(const lane_rest& rest, const std::string (&paths)[2], findings& found);

// The chips read back beside the image: against it where verified (an
// image given, or the test pattern they hold), both or the one given alone
// (check_lanes, check_lane); a longer lane not erased behind the shorter;
// and one chip given, that the other was not. Whether the lanes differ
// from the image.
bool check_read_chips(const image& walked, const image_inputs& inputs, const lane_rest& rest,
                      bool verified, unsigned char fill, findings& found);

}  // namespace brenlo::info
