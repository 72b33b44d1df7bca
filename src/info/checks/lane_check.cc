#include "checks/lane_check.h"

#include <algorithm>
#include <cstring>

#include "walk/erased.h"

namespace brenlo::info {

bool check_lanes(std::span<const unsigned char> image, std::span<const unsigned char> upper,
                 std::span<const unsigned char> lower, const record_list& records,
                 unsigned char fill, findings& found) {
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
      const std::uint64_t at =
          from + static_cast<std::uint64_t>(
                     std::mismatch(block, block + common, image.data() + from).first - block);
      found.fault(at, finding_code::lanes_differ, record_at(records, at));
      return true;
    }
    const std::size_t erased = erased_prefix(block + common, count - common, fill);
    if (common + erased < count) {
      found.fault(from + common + erased, finding_code::lanes_behind_image);
      return true;
    }
  }
  if (merged < image.size()) {
    found.fault(merged, finding_code::lanes_short, record_at(records, merged));
    return true;
  }
  return false;
}

bool check_lane(std::span<const unsigned char> image, std::span<const unsigned char> read,
                lane which, const std::string& path, const record_list& records, unsigned char fill,
                findings& found) {
  const auto say = [&](std::uint64_t at, finding_code what, std::size_t record) {
    found.fault(at, what, record, found.numbers({found.text(path), parity_of(which)}));
  };
  std::size_t k = 0;
  for (; k < read.size(); ++k) {
    const std::uint64_t at = image_offset_of(which, k);
    if (at < image.size()) {
      if (read[k] == image[at]) continue;
      say(at, finding_code::chip_differs, record_at(records, at));
      return true;
    }
    if (!reads_erased(read[k], fill)) {
      say(at, finding_code::chip_behind_image, behind_records);
      return true;
    }
  }
  const std::uint64_t end = image_offset_of(which, k);
  if (end < image.size()) {
    say(end, finding_code::chip_short, record_at(records, end));
    return true;
  }
  return false;
}

void check_lane_lengths(const lane_rest& rest, const std::string (&paths)[2], findings& found) {
  if (!rest.not_erased) return;
  const unsigned longer = parity_of(rest.longer);
  found.fault(rest.not_erased_offset, finding_code::lane_lengths, behind_records,
              found.numbers({found.text(paths[longer]), found.text(paths[1 - longer])}));
}

bool check_read_chips(const image& walked, const image_inputs& inputs, const lane_rest& rest,
                      bool verified, unsigned char fill, findings& found) {
  const record_list& records = walked.records();
  bool differ = false;
  if (verified && inputs.both_chips()) {
    differ = check_lanes(walked.bytes, inputs.upper->bytes(), inputs.lower->bytes(), records, fill,
                         found);
  } else if (const auto one = inputs.one_chip(); one && verified) {
    const input_file& chip = *inputs.chip(*one);
    differ = check_lane(walked.bytes, chip.bytes(), *one, chip.path(), records, fill, found);
  }
  if (inputs.both_chips()) {
    check_lane_lengths(rest, {inputs.upper->path(), inputs.lower->path()}, found);
  }
  // One chip given: the other is said, and its lane is not verified.
  if (const auto one = inputs.one_chip()) {
    found.warning(image_offset_of(other_lane(*one), 0), finding_code::chip_not_given,
                  behind_records,
                  found.numbers({parity_of(*one), found.text(inputs.chip(*one)->path())}));
  }
  return differ;
}

}  // namespace brenlo::info
