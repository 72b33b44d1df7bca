#pragma once
// --releases IMAGE...: which of the images given each chip read back holds.
// A chip is compared with both lanes of every image (its even and odd
// bytes, FF behind them, as a chip burned with it reads): the lane it agrees
// with most is its answer. It holds that lane exactly, or the image's other
// lane (the chips swapped, or each from another image), or that lane but
// for some bytes (more than half of them agree), or none of them (the
// closest named, with how much of the chip agrees).
//
// The chips are sound only where both hold one release exactly, each its
// own lane; anything else is a fault, as the image given beside them would
// find it: a chip that holds none exactly (at its first byte that differs
// from the closest lane), chips of two releases, the chips swapped, one
// lane in both.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "checks/chip_size.h"
#include "walk/findings.h"

namespace brenlo::info {

// An image of --releases, or a chip read back.
struct release_image {
  std::string path;
  std::span<const unsigned char> bytes;
};

enum class release_match { exact, partly, none };

struct chip_release {
  std::size_t image = 0;     // the closest image, by its place among those given
  lane holds = lane::upper;  // which of its lanes
  release_match match = release_match::none;
  std::uint64_t differing_bytes = 0;
  std::uint64_t bytes = 0;            // compared: the chip's, or the lane's where longer
  std::uint64_t first_differing = 0;  // chip offset, where any differs
};

// What the two chips hold together, where each holds an image's lane
// exactly; unmatched where either does not.
enum class release_verdict { one_release, swapped, two_releases, one_lane_twice, unmatched };

struct releases_report {
  std::string files[2];  // the chips read back, by lane
  std::vector<std::string> images;
  // By image, by lane: as the programmer shows them (where they are shown).
  std::vector<std::array<chip_sums, 2>> sums;
  std::uint64_t chip_bytes = 0;  // the sums are over a chip of this size
  chip_release chips[2];         // by lane of the chip read back
  release_verdict verdict = release_verdict::unmatched;
};

// The chips read back against the images (at least one), each fault said
// in found; fill: what a programmer pads a read with, erased too. The sums
// only with_sums (where they are shown).
releases_report identify_releases(const std::vector<release_image>& images,
                                  const release_image& upper, const release_image& lower,
                                  std::uint64_t chip_bytes, unsigned char fill, bool with_sums,
                                  findings& found);

}  // namespace brenlo::info
