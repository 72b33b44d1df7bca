#include "checks/releases.h"

#include <algorithm>
#include "walk/byte_words.h"
#include "walk/erased.h"

namespace brenlo::info {

namespace {

// The bytes where a chip reads otherwise than one burned with a lane (its
// bytes, then FF), and how many were compared. Compared eight bytes at a
// time: a hundred images are a hundred megabytes to compare.
std::pair<std::uint64_t, std::uint64_t> differing(std::span<const unsigned char> chip,
                                                  std::span<const unsigned char> lane,
                                                  unsigned char fill) {
  const std::size_t both = std::min(chip.size(), lane.size());
  std::uint64_t count = 0;
  std::size_t k = 0;
  for (; k + 8 <= both; k += 8) {
    count += nonzero_byte_count(load_word(chip.data() + k) ^ load_word(lane.data() + k));
  }
  for (; k < both; ++k) count += chip[k] != lane[k] ? 1u : 0u;
  for (k = both; k < chip.size(); ++k) count += reads_erased(chip[k], fill) ? 0u : 1u;
  // What the chip lacks of the lane differs, unless the lane is erased there.
  for (k = both; k < lane.size(); ++k) count += lane[k] != erased_byte ? 1u : 0u;
  return {count, std::max(chip.size(), lane.size())};
}

}  // namespace

releases_report identify_releases(const std::vector<release_image>& images,
                                  std::span<const unsigned char> upper,
                                  std::span<const unsigned char> lower, std::uint64_t chip_bytes,
                                  unsigned char fill, bool with_sums) {
  releases_report report;
  report.chip_bytes = chip_bytes;
  const std::span<const unsigned char> chips[] = {upper, lower};
  // Each chip against every image's lanes, its own lane first; the lanes
  // split into two buffers used for every image.
  std::vector<chip_release> tried[2];
  std::vector<unsigned char> lanes[2];
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::span<const unsigned char> image = images[i].bytes;
    report.images.push_back(images[i].path);
    split_image_lanes(image, lanes);
    for (unsigned c = 0; c < 2; ++c) {
      for (const unsigned parity : {c, 1 - c}) {
        const auto [count, bytes] = differing(chips[c], lanes[parity], fill);
        tried[c].push_back(
            {i, parity == 0 ? lane::upper : lane::lower, release_match::none, count, bytes});
      }
    }
    if (with_sums)
      report.sums.push_back({sum_chip(lanes[0], chip_bytes), sum_chip(lanes[1], chip_bytes)});
  }
  const auto least = [](const std::vector<chip_release>& all) {
    return std::min_element(all.begin(), all.end(),
                            [](const chip_release& a, const chip_release& b) {
                              return a.differing_bytes < b.differing_bytes;
                            });
  };
  for (unsigned c = 0; c < 2; ++c) {
    if (tried[c].empty()) continue;
    chip_release best = *least(tried[c]);
    // Releases that share a lane tie on it: the one the other chip holds
    // is named, so that one release is not called two.
    const std::size_t other = least(tried[1 - c])->image;
    for (const chip_release& t : tried[c]) {
      if (t.image == other && t.holds == best.holds && t.differing_bytes == best.differing_bytes) {
        best = t;
      }
    }
    best.match = best.differing_bytes == 0               ? release_match::exact
                 : 2 * best.differing_bytes < best.bytes ? release_match::partly
                                                         : release_match::none;
    report.chips[c] = best;
  }
  return report;
}

}  // namespace brenlo::info
