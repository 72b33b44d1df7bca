#include "checks/lane_check.h"

#include <algorithm>
#include <cstring>

#include "walk/erased.h"

namespace brenlo::info {

namespace {

// The first trouble of the lanes: where, and whether it lies within the
// image (a byte that differs, or the lanes' end) or behind it.
struct trouble {
  std::uint64_t at = 0;
  enum { differs, behind, short_of_image } kind = differs;
};

// A byte the reads tie on, where it comes before the trouble found (or
// there is none), is the first trouble: it differs, or is not erased.
std::optional<trouble> first_of(std::optional<trouble> found, std::optional<std::uint64_t> tie,
                                std::size_t image_size) {
  if (!tie || (found && found->at <= *tie)) return found;
  return trouble{*tie, *tie < image_size ? trouble::differs : trouble::behind};
}

std::optional<trouble> lanes_trouble(std::span<const unsigned char> image,
                                     std::span<const unsigned char> upper,
                                     std::span<const unsigned char> lower, unsigned char fill) {
  // The lanes merged a block at a time, each block against the image's
  // bytes (memcmp runs at memory speed; the offset is sought only on a
  // difference), and behind the image against erased bytes.
  const std::size_t merged = 2 * std::min(upper.size(), lower.size());
  unsigned char block[4096];
  for (std::size_t from = 0; from < merged; from += sizeof block) {
    const std::size_t count = std::min(sizeof block, merged - from);
    merge_lanes(upper.data() + from / 2, lower.data() + from / 2, count / 2, block);
    const std::size_t common = from < image.size() ? std::min(count, image.size() - from) : 0;
    if (common > 0 && std::memcmp(block, image.data() + from, common) != 0) {
      return trouble{
          from + static_cast<std::uint64_t>(
                     std::mismatch(block, block + common, image.data() + from).first - block),
          trouble::differs};
    }
    const std::size_t erased = erased_prefix(block + common, count - common, fill);
    if (common + erased < count) return trouble{from + common + erased, trouble::behind};
  }
  if (merged < image.size()) return trouble{merged, trouble::short_of_image};
  return std::nullopt;
}

std::optional<trouble> lane_trouble(std::span<const unsigned char> image,
                                    std::span<const unsigned char> read, lane which,
                                    unsigned char fill) {
  std::size_t k = 0;
  for (; k < read.size(); ++k) {
    const std::uint64_t at = image_offset_of(which, k);
    if (at < image.size()) {
      if (read[k] != image[at]) return trouble{at, trouble::differs};
    } else if (!reads_erased(read[k], fill)) {
      return trouble{at, trouble::behind};
    }
  }
  const std::uint64_t end = image_offset_of(which, k);
  if (end < image.size()) return trouble{end, trouble::short_of_image};
  return std::nullopt;
}

}  // namespace

bool check_lanes(std::span<const unsigned char> image, std::span<const unsigned char> upper,
                 std::span<const unsigned char> lower, const record_list& records,
                 unsigned char fill, std::optional<std::uint64_t> first_tie, findings& found) {
  const auto first = first_of(lanes_trouble(image, upper, lower, fill), first_tie, image.size());
  if (!first) return false;
  switch (first->kind) {
    case trouble::differs:
      found.fault(first->at, finding_code::lanes_differ, record_at(records, first->at));
      break;
    case trouble::behind:
      found.fault(first->at, finding_code::lanes_behind_image);
      break;
    case trouble::short_of_image:
      found.fault(first->at, finding_code::lanes_short, record_at(records, first->at));
      break;
  }
  return true;
}

bool check_lane(std::span<const unsigned char> image, std::span<const unsigned char> read,
                lane which, const std::string& path, const record_list& records, unsigned char fill,
                std::optional<std::uint64_t> first_tie, findings& found) {
  const auto first = first_of(lane_trouble(image, read, which, fill), first_tie, image.size());
  if (!first) return false;
  const auto say = [&](finding_code what, std::size_t record) {
    found.fault(first->at, what, record, found.numbers({found.text(path), parity_of(which)}));
  };
  switch (first->kind) {
    case trouble::differs:
      say(finding_code::chip_differs, record_at(records, first->at));
      break;
    case trouble::behind:
      say(finding_code::chip_behind_image, behind_records);
      break;
    case trouble::short_of_image:
      say(finding_code::chip_short, record_at(records, first->at));
      break;
  }
  return true;
}

void check_lane_lengths(const lane_rest& rest, const std::string (&paths)[2], findings& found) {
  if (!rest.not_erased) return;
  const unsigned longer = parity_of(rest.longer);
  found.fault(rest.not_erased_offset, finding_code::lane_lengths, behind_records,
              found.numbers({found.text(paths[longer]), found.text(paths[1 - longer])}));
}

}  // namespace brenlo::info
