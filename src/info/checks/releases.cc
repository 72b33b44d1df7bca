#include "checks/releases.h"

#include <algorithm>

#include "checks/check_messages.h"
#include "walk/byte_words.h"
#include "walk/erased.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

struct compared {
  std::uint64_t differing = 0;
  std::uint64_t bytes = 0;
  std::uint64_t first = 0;  // where any differs
};

// The bytes where a chip reads otherwise than one burned with a lane (its
// bytes, then FF), and how many were compared. Compared eight bytes at a
// time: a hundred images are a hundred megabytes to compare.
compared differing(std::span<const unsigned char> chip, std::span<const unsigned char> lane,
                   unsigned char fill) {
  const std::size_t both = std::min(chip.size(), lane.size());
  compared c;
  c.bytes = std::max(chip.size(), lane.size());
  const auto differs_at = [&c](std::size_t k) {
    if (c.differing++ == 0) c.first = k;
  };
  std::size_t k = 0;
  for (; k + 8 <= both; k += 8) {
    const std::uint64_t x = load_word(chip.data() + k) ^ load_word(lane.data() + k);
    if (x == 0) continue;
    if (c.differing == 0) {
      // The first byte that differs, told byte by byte once.
      std::size_t at = k;
      while (chip[at] == lane[at]) ++at;
      c.first = at;
    }
    c.differing += nonzero_byte_count(x);
  }
  for (; k < both; ++k) {
    if (chip[k] != lane[k]) differs_at(k);
  }
  for (k = both; k < chip.size(); ++k) {
    if (!reads_erased(chip[k], fill)) differs_at(k);
  }
  // What the chip lacks of the lane differs, unless the lane is erased there.
  for (k = both; k < lane.size(); ++k) {
    if (lane[k] != erased_byte) differs_at(k);
  }
  return c;
}

release_verdict verdict_of(const chip_release (&chips)[2]) {
  const chip_release& up = chips[0];
  const chip_release& low = chips[1];
  if (up.match != release_match::exact || low.match != release_match::exact) {
    return release_verdict::unmatched;
  }
  if (up.image != low.image) return release_verdict::two_releases;
  if (up.holds == low.holds) return release_verdict::one_lane_twice;
  return up.holds == lane::upper ? release_verdict::one_release : release_verdict::swapped;
}

const char* bytes_of(lane which) {
  return which == lane::upper ? info_msg::release_even : info_msg::release_odd;
}

// Each chip that holds no image's lane exactly, at its first byte that
// differs from the closest; then what the chips hold together, where that
// is not one release, at the chips' start.
void check_releases(const releases_report& r, findings& found) {
  for (const lane chip : {lane::upper, lane::lower}) {
    const chip_release& c = r.chips[parity_of(chip)];
    const std::string& file = r.files[parity_of(chip)];
    const std::string& image = r.images[c.image];
    const std::uint64_t at = image_offset_of(chip, c.first_differing);
    if (c.match == release_match::partly) {
      found.fault(
          at, fill_in(info_msg::release_chip_partly, file.c_str(), bytes_of(c.holds), image.c_str(),
                      counted(info_msg::n_bytes, c.differing_bytes).c_str()));
    } else if (c.match == release_match::none) {
      found.fault(
          at, fill_in(info_msg::release_chip_none, file.c_str(), bytes_of(c.holds), image.c_str(),
                      counted(info_msg::n_bytes, c.differing_bytes).c_str()));
    }
  }
  const chip_release& up = r.chips[0];
  const chip_release& low = r.chips[1];
  switch (r.verdict) {
    case release_verdict::two_releases:
      found.fault(0, fill_in(info_msg::release_chips_two, r.files[0].c_str(), bytes_of(up.holds),
                             r.images[up.image].c_str(), r.files[1].c_str(), bytes_of(low.holds),
                             r.images[low.image].c_str()));
      break;
    case release_verdict::swapped:
      found.fault(0, fill_in(info_msg::release_chips_swapped, r.images[up.image].c_str(),
                             r.files[0].c_str(), r.files[1].c_str()));
      break;
    case release_verdict::one_lane_twice:
      found.fault(0, fill_in(info_msg::release_chips_one_lane, bytes_of(up.holds),
                             r.images[up.image].c_str()));
      break;
    case release_verdict::one_release:
    case release_verdict::unmatched:
      break;
  }
}

}  // namespace

releases_report identify_releases(const std::vector<release_image>& images,
                                  const release_image& upper, const release_image& lower,
                                  std::uint64_t chip_bytes, unsigned char fill, bool with_sums,
                                  findings& found) {
  releases_report report;
  report.chip_bytes = chip_bytes;
  report.files[0] = upper.path;
  report.files[1] = lower.path;
  const std::span<const unsigned char> chips[] = {upper.bytes, lower.bytes};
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
        const compared d = differing(chips[c], lanes[parity], fill);
        tried[c].push_back({i, parity == 0 ? lane::upper : lane::lower, release_match::none,
                            d.differing, d.bytes, d.first});
      }
    }
    if (with_sums)
      report.sums.push_back({sum_chip(lanes[0], chip_bytes), sum_chip(lanes[1], chip_bytes)});
  }
  if (images.empty()) return report;
  const auto least = [](const std::vector<chip_release>& all) {
    return std::min_element(all.begin(), all.end(),
                            [](const chip_release& a, const chip_release& b) {
                              return a.differing_bytes < b.differing_bytes;
                            });
  };
  for (unsigned c = 0; c < 2; ++c) {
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
  report.verdict = verdict_of(report.chips);
  check_releases(report, found);
  return report;
}

}  // namespace brenlo::info
