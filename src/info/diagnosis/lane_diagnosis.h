#pragma once
// Why two chips read back do not verify. Given the image and both lanes,
// every byte of each lane within the image's extent is compared with the
// image's even (upper) or odd (lower) bytes:
//
//   image   b0 b1 b2 b3 ...      extent: the records, 2L bytes
//   upper   b0    b2    ...      lane offset k holds image offset 2k
//   lower      b1    b3 ...      lane offset k holds image offset 2k + 1
//
// and behind the extent every byte must be erased (FF). A cause is named
// only where it explains every differing byte of the lane, the simplest
// first: swapped chips, a blank chip, a short file, a chip that reads one
// value throughout, the image burned instead of the lane, the data read
// inverted (on every line or on some), the lane burned at another offset
// (shifted either way), a read or programming that stopped (from there on
// erased: FF, or the fill given), the programmer's faults in its blocks, a
// stuck address line, a stuck data line, address or data lines crossed or
// tied, only bits cleared, charge lost, only bits set; otherwise it is
// unexplained and the counts tell the rest.
//
// The diagnosis runs only when the lanes differ. It holds the image's two
// lanes (the image's size) and passes over each lane read back once, and
// again for each address line that could explain it.
//
// The pass over the bytes is diagnosis/lane_pass.h, the causes it proves
// diagnosis/lane_causes.h; both lanes against the image are
// lane_diagnosis.cc, the lanes without an image lanes_alone.cc.

#include <cstdint>
#include <span>
#include <vector>

#include "diagnosis/image_lanes.h"
#include "diagnosis/lane_report.h"
#include "walk/input_file.h"
#include "walk/record_list.h"

namespace brenlo::info {

// The diagnosis of both lanes against the image's, whose records are given.
// fill: the value a programmer pads a read with, erased too behind the
// image.
void diagnose_lanes(const image_lanes& image, const record_list& records, const input_file& upper,
                    const input_file& lower, unsigned char fill, lanes_report& report);

// One chip read back against one lane of the image (against: which), told
// from that chip alone: the counts and the cause that explains it against
// that lane, none where it agrees or none does (neither swapped chips nor
// one chip read twice, which take both chips). With other_too, the other
// lane is tried too (the chip holds it exactly, or through a wiring
// fault); without, it is not (it is a candidate of its own). Image offsets
// of that lane.
lane_report diagnose_lane(const image_lanes& image, const record_list& records,
                          const input_file& chip, lane against, unsigned char fill,
                          bool other_too = false);

// Two lanes read back without an image, whose merge does not walk as a
// sound image: the causes that need no image, each lane's (none where none
// explains it): a blank chip; one chip read twice (the files hold the same
// bytes); the chips swapped (merged the other way round they walk as a
// sound image; tried only with try_swapped); the image burned instead of
// the lane (the file alone walks as a sound image); a lane read inverted
// (every bit inverted back, it makes a sound image); behind the records
// (extent, the bytes the walk took as records), a programmer's fill or a
// mirrored read. merged: the two merged (merge_lane_bytes), changed in
// place to try them swapped and a lane inverted, and left as they were.
void diagnose_lanes_alone(const input_file& upper, const input_file& lower,
                          std::span<unsigned char> merged, std::uint64_t extent, unsigned char fill,
                          bool try_swapped, lanes_report& report);

}  // namespace brenlo::info
