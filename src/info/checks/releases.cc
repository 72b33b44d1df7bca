#include "checks/releases.h"

#include <algorithm>

#include "walk/erased.h"

namespace brenlo::info {

namespace {

// The bytes where a chip reads otherwise than one burned with the image's
// lane of that parity (its bytes, then FF), and how many were compared.
std::pair<std::uint64_t, std::uint64_t> differing(std::span<const unsigned char> chip,
                                                  std::span<const unsigned char> image,
                                                  unsigned parity, unsigned char fill) {
  const std::size_t lane = (image.size() + 1 - parity) / 2;
  const std::size_t both = std::min(chip.size(), lane);
  std::uint64_t count = 0;
  for (std::size_t k = 0; k < both; ++k) count += chip[k] != image[2 * k + parity] ? 1 : 0;
  for (std::size_t k = both; k < chip.size(); ++k) count += reads_erased(chip[k], fill) ? 0 : 1;
  // What the chip lacks of the lane differs, unless the lane is erased there.
  for (std::size_t k = both; k < lane; ++k) count += image[2 * k + parity] != erased_byte ? 1 : 0;
  return {count, std::max(chip.size(), lane)};
}

}  // namespace

releases_report identify_releases(const std::vector<release_image>& images,
                                  std::span<const unsigned char> upper,
                                  std::span<const unsigned char> lower, std::uint64_t chip_bytes,
                                  unsigned char fill) {
  releases_report report;
  report.chip_bytes = chip_bytes;
  for (const release_image& image : images) {
    report.images.push_back(image.path);
    std::array<chip_sums, 2> sums;
    chip_sums both[2];
    sum_chips(image.bytes, chip_bytes, both);
    sums = {both[0], both[1]};
    report.sums.push_back(sums);
  }
  const std::span<const unsigned char> chips[] = {upper, lower};
  // Each chip against every image's lanes, its own lane first.
  std::vector<chip_release> tried[2];
  for (unsigned c = 0; c < 2; ++c) {
    for (std::size_t i = 0; i < images.size(); ++i) {
      for (const unsigned parity : {c, 1 - c}) {
        const auto [count, bytes] = differing(chips[c], images[i].bytes, parity, fill);
        tried[c].push_back(
            {i, parity == 0 ? lane::upper : lane::lower, release_match::none, count, bytes});
      }
    }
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
