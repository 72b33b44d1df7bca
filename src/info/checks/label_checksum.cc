/*
 * Searches the release images for a checksum value. For each image, find_checksum takes the even
 * lane, the odd lane and the whole image. It fills each one with erased bytes up to every
 * candidate chip size, and also leaves it unfilled. It then compares every sum kind of each filled
 * buffer with the value and records every match. Each buffer's sums are built once from separate
 * even and odd totals, and the byte sums and both word orders follow from those totals.
 */
#include "checks/label_checksum.h"

#include <algorithm>

#include "checks/chip_size.h"
#include "diagnosis/image_lanes.h"
#include "walk/erased.h"

namespace brenlo::info {

namespace {

// What every sum is made of: the bytes at even and at odd places of a
// buffer summed apart, and its CRC-32.
struct buffer_sums {
  std::uint64_t even = 0, odd = 0;
  std::uint32_t crc32 = 0;
};

// The buffer of bytes, then FF up to size bytes (at least theirs).
buffer_sums sums_filled(std::span<const unsigned char> bytes, std::uint64_t size) {
  buffer_sums sums;
  for (std::size_t k = 0; k < bytes.size(); ++k) (k % 2 == 0 ? sums.even : sums.odd) += bytes[k];
  const std::uint64_t n = bytes.size();
  // Erased bytes fill the even and odd places beyond the data separately. For 3 bytes filled to 8,
  // the even places go from 2 to 4 and the odd ones from 1 to 4, which makes 5 erased bytes in
  // all. size must not be below the byte count, or the subtraction wraps.
  sums.even += ((size + 1) / 2 - (n + 1) / 2) * erased_byte;
  sums.odd += (size / 2 - n / 2) * erased_byte;
  sums.crc32 = sum_chip(bytes, size).crc32;
  return sums;
}

std::uint32_t sum_of(const buffer_sums& sums, sum_kind kind) {
  const std::uint64_t bytes = sums.even + sums.odd;
  // Word sums follow from the lane sums: a word with its even byte high adds 256 times that byte
  // plus the odd one, so high is 256*even+odd, and low swaps the roles.
  const std::uint64_t high = 256 * sums.even + sums.odd, low = sums.even + 256 * sums.odd;
  switch (kind) {
    case sum_kind::byte_16:
      return static_cast<std::uint16_t>(bytes);
    case sum_kind::byte_32:
      return static_cast<std::uint32_t>(bytes);
    case sum_kind::word_high_16:
      return static_cast<std::uint16_t>(high);
    case sum_kind::word_low_16:
      return static_cast<std::uint16_t>(low);
    case sum_kind::word_high_32:
      return static_cast<std::uint32_t>(high);
    case sum_kind::word_low_32:
      return static_cast<std::uint32_t>(low);
    case sum_kind::crc32:
      break;
  }
  return sums.crc32;
}

// The sizes chips were filled to for the releases: --chip's, or every
// part's that holds the longer lane of some release.
std::vector<std::uint64_t> sizes_tried(const std::vector<release_image>& images,
                                       std::optional<std::uint64_t> chip_size) {
  if (chip_size) return {*chip_size};
  // shortest is the least lane length among the releases; with no images it stays at its maximum,
  // and no part size is kept.
  std::uint64_t shortest = ~std::uint64_t{0};
  for (const release_image& image : images) {
    shortest = std::min<std::uint64_t>(shortest, lane_offset(image.bytes.size() + 1));
  }
  std::vector<std::uint64_t> sizes;
  for (const std::uint64_t size : part_sizes()) {
    if (size >= shortest) sizes.push_back(size);
  }
  return sizes;
}

}  // namespace

checksum_answer find_checksum(std::uint32_t value, const std::vector<release_image>& images,
                              std::optional<std::uint64_t> chip_size) {
  checksum_answer answer;
  answer.value = value;
  answer.chip_sizes = sizes_tried(images, chip_size);
  image_lanes lanes;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::span<const unsigned char> image = images[i].bytes;
    answer.images.push_back(images[i].path);
    split_whole_image(image, lanes);
    const std::span<const unsigned char> each[] = {
        lanes.even, std::span<const unsigned char>(lanes.odd).first(image.size() / 2), image};
    for (const sum_over over : {sum_over::upper, sum_over::lower, sum_over::pair}) {
      const std::span<const unsigned char> bytes = each[static_cast<std::size_t>(over)];
      const std::uint64_t chips = over == sum_over::pair ? 2 : 1;
      // Each part that holds the lanes, then the bytes alone (0).
      std::vector<std::uint64_t> ranges;
      // A size is tried only where two chips of it hold the whole image; 0 stands for the bytes
      // summed without any fill.
      for (const std::uint64_t size : answer.chip_sizes) {
        if (2 * size >= image.size()) ranges.push_back(size);
      }
      ranges.push_back(0);
      std::vector<buffer_sums> sums;
      for (const std::uint64_t size : ranges) {
        // The pair is filled to two chips' worth and a single lane to one chip's.
        sums.push_back(sums_filled(bytes, size == 0 ? bytes.size() : chips * size));
      }
      for (unsigned k = 0; k <= static_cast<unsigned>(last_sum_kind); ++k) {
        const auto kind = static_cast<sum_kind>(k);
        for (std::size_t r = 0; r < ranges.size(); ++r) {
          // Every kind and range that gives the value is recorded, so one value can yield several
          // answers across images, lanes and sizes.
          if (sum_of(sums[r], kind) != value) continue;
          const std::uint64_t summed = ranges[r] == 0 ? bytes.size() : chips * ranges[r];
          answer.found.push_back({i, over, kind, ranges[r], summed});
        }
      }
    }
  }
  return answer;
}

}  // namespace brenlo::info
