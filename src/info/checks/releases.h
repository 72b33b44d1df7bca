#pragma once
// --releases IMAGE...: which of the images given each chip read back holds.
// A chip is compared with both lanes of every image (its even and odd
// bytes, FF behind them, as a chip burned with it reads), its own lane
// first, and a release is named only where the chip's bytes prove it:
//
//   blank     every byte reads erased (or the read is empty): no release
//   exact     the lane, byte for byte (or the image's other lane: the
//             chips swapped, or each from another image)
//   explained the lane once a mistake the diagnosis names is undone: the
//             image burned instead of its lane, the lane shifted, the data
//             read inverted, a wiring fault, another part's size or a
//             mirrored read, a programming or read that stopped, a short
//             read (diagnose_lane, against every image's lanes)
//   partly    the lane but for a few bytes: at most one in 16 of the bytes
//             the lane holds that are not FF differ, so that the rest is
//             plainly that lane (its cause as the diagnosis finds it)
//   burned    the lane of the release the other chip holds exactly (its
//   over      own lane), ANDed with the same lane of another release: the
//             chip was programmed over that one without erasing
//             (checks/burned_over.h)
//   none      none of them: the closest named, with how much agrees
//
// The first of these that fits names the release. Where the chip fits the
// lanes of several images alike (releases that share a lane, a cut that
// keeps only bytes they share), the one the other chip holds is named,
// and the others are said beside it.
//
// The chips are sound only where both hold one release exactly, each its
// own lane (or, where one chip alone is given, it holds its own lane of
// one release exactly); anything else is a fault, as the image given
// beside them would find it: a blank chip, a chip that holds no image's
// lane exactly (at its first byte that differs from the lane named), a
// chip that holds the other lane alone, chips of two releases, the chips
// swapped, one lane in both.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "checks/chip_size.h"
#include "diagnosis/lane_report.h"
#include "walk/erased.h"
#include "walk/findings.h"
#include "walk/image_inputs.h"
#include "walk/input_file.h"
#include "walk/record_list.h"
#include "walk/trouble.h"

namespace brenlo::info {

// An image of --releases: its bytes, and its records as the walk finds
// them.
struct release_image {
  std::string path;
  std::span<const unsigned char> bytes;
  record_list records;
};

// A file of --releases as its bytes tell it: an image where the walk finds
// a record at its start; none for any other file (a listing, a lane, a
// text), whatever its name.
std::optional<release_image> release_image_of(const std::string& path,
                                              std::span<const unsigned char> bytes,
                                              unsigned char fill);

// The images of --releases, each read whole once.
struct release_set {
  std::vector<std::unique_ptr<input_file>> files;
  std::vector<release_image> images;  // by file

  bool empty() const { return images.empty(); }
};

// The words of --releases read through read: a folder gives the images
// among its files, told by their bytes, in brenlo's order; a file named is
// an image, or refused. The trouble where one cannot be read, where a file
// named is no image, and where a folder holds none (it would leave the
// chips unanswered).
std::optional<trouble> read_releases(const std::vector<std::string>& words, unsigned char fill,
                                     input_set& read, release_set& releases);

// burned_over: the lane of the release the other chip holds, programmed
// over the lane of another without erasing (over).
enum class release_match { exact, explained, partly, none, blank, not_given, burned_over };

struct chip_release {
  std::size_t image = 0;     // the image named, by its place among those given
  lane holds = lane::upper;  // which of its lanes
  release_match match = release_match::not_given;
  std::uint64_t differing_bytes = 0;  // from that lane burned (its bytes, then FF)
  std::uint64_t bytes = 0;            // compared: the chip's, or the lane's where longer
  std::uint64_t first_differing = 0;  // chip offset, where any differs
  // The other images whose lanes the chip's bytes fit as well as the one
  // named (exact, explained or partly), in the order given.
  std::vector<std::size_t> alike;
  // Explained or partly: the chip diagnosed against the lane named, as if
  // that image had been given; its report in that lane's place.
  std::optional<lanes_report> diagnosis;
  // Burned over: the images whose same lane it was programmed over, alike.
  std::vector<std::size_t> over;
};

// What the chips hold together, where each holds an image's lane exactly;
// unmatched where either does not. one_chip: the one chip given holds its
// own lane of a release exactly.
enum class release_verdict {
  one_release,
  swapped,
  two_releases,
  one_lane_twice,
  unmatched,
  one_chip,
};

struct releases_report {
  std::string files[2];  // the chips read back, by lane; empty where not given
  std::vector<std::string> images;
  // By image, by lane: as the programmer shows them (where they are shown).
  std::vector<std::array<chip_sums, 2>> sums;
  std::uint64_t chip_bytes = 0;  // the sums are over a chip of this size
  chip_release chips[2];         // by lane of the chip read back
  release_verdict verdict = release_verdict::unmatched;
};

// The chips to identify, and how.
struct release_chips {
  const input_file* chips[2] = {};   // by lane; null where not given (at least one is)
  std::uint64_t chip_bytes = 0;      // the sums are over a chip of this size
  std::uint64_t part_bytes = 0;      // --chip: the part whose pins a cause names; 0: none
  unsigned char fill = erased_byte;  // what a programmer pads a read with, erased too
  bool with_sums = false;            // the sums only where they are shown
};

// The chips read back, as given (where the lanes were given swapped,
// given_swapped, the inputs' lanes are back in their order: they are put
// as given again); the chips' size for the sums: --chip, or the longer chip
// read.
release_chips release_chips_of(const image_inputs& inputs, bool given_swapped,
                               std::optional<std::uint64_t> chip_size, unsigned char fill,
                               bool with_sums);

// The chips read back against the images (at least one), each fault said
// in found.
releases_report identify_releases(const std::vector<release_image>& images,
                                  const release_chips& given, findings& found);

}  // namespace brenlo::info
