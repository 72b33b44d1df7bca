#pragma once
// Two 8-bit EPROMs on the device's 16-bit big-endian bus: the upper chip
// holds the bytes at even image offsets, the lower chip those at odd ones.
//
//   image      b0 b1 b2 b3 b4 b5 ...
//   .UPR       b0    b2    b4    ...   (D15-D8)
//   .LWR          b1    b3    b5 ...   (D7-D0)
//
// Byte k of a lane is image byte 2k + its parity (0 upper, 1 lower). Every
// record has an even length and starts at an even image offset, so a
// record splits on its own.

#include <cstddef>
#include <cstdint>
#include <span>

namespace brenlo {

enum class lane { upper = 0, lower = 1 };

// The chip a lane is burned into, as both tools' reports name it.
inline const char* chip_name(lane which) { return which == lane::upper ? "upper" : "lower"; }

inline unsigned parity_of(lane which) { return static_cast<unsigned>(which); }
inline lane other_lane(lane which) { return which == lane::upper ? lane::lower : lane::upper; }
inline lane lane_of_offset(std::uint64_t image_offset) {
  return (image_offset & 1u) != 0 ? lane::lower : lane::upper;
}
inline std::uint64_t lane_offset(std::uint64_t image_offset) { return image_offset / 2; }
inline std::uint64_t image_offset_of(lane which, std::uint64_t lane_at) {
  return 2 * lane_at + parity_of(which);
}

// Performance-critical (every byte of a split image, of a merge and of a
// diagnosis passes here): compiled to vector code.

// The even bytes of 2 * pairs image bytes to upper, the odd ones to lower.
void split_lanes(const unsigned char* image, std::size_t pairs, unsigned char* upper,
                 unsigned char* lower);

// All of an image's bytes split into its two lanes (an odd last byte is the
// upper lane's).
template <typename Lane>
void split_image_lanes(std::span<const unsigned char> image, Lane (&lanes)[2]) {
  lanes[0].resize((image.size() + 1) / 2);
  lanes[1].resize(image.size() / 2);
  split_lanes(image.data(), image.size() / 2, lanes[0].data(), lanes[1].data());
  if (image.size() % 2 != 0) lanes[0].back() = image.back();
}

// pairs bytes of each lane interleaved into 2 * pairs image bytes.
void merge_lanes(const unsigned char* upper, const unsigned char* lower, std::size_t pairs,
                 unsigned char* image);

}  // namespace brenlo
