/*
 * Checks the chips read back against the walked image and says at most one fault for that
 * comparison. Both chips have their lanes merged a block at a time and compared with the image. A
 * chip given alone is compared byte by byte at its lane's image offsets. Either way, bytes past
 * the image must read erased, and the first byte the reads tie on replaces the fault found when it
 * comes earlier. check_read_chips picks between the two checks, then reports a longer lane that is
 * not erased past the shorter one, and a chip that was not given.
 */
#include "checks/lane_check.h"

#include <algorithm>
#include <cstring>

#include "diagnosis/read_votes.h"
#include "walk/erased.h"

namespace brenlo::info {

namespace {

// The first fault of the lanes: where, and whether it lies within the
// image (a byte that differs, or the lanes' end) or behind it.
struct lane_fault {
  std::uint64_t at = 0;
  // For short_of_image, at is where the read lanes end, which is short of the image's size.
  enum { differs, behind, short_of_image } kind = differs;
};

// A byte the reads tie on, where it comes before the fault found (or
// there is none), is the first fault: it differs, or is not erased.
std::optional<lane_fault> first_of(std::optional<lane_fault> found,
                                   std::optional<std::uint64_t> tie, std::size_t image_size) {
  // The tie replaces the fault only when it lies strictly earlier, so at an equal offset the found
  // fault's kind is kept. With found at 10 and image size 8: a tie at 7 gives differs at 7, a tie
  // at 9 gives behind at 9, and a tie at 10 keeps the found fault.
  if (!tie || (found && found->at <= *tie)) return found;
  return lane_fault{*tie, *tie < image_size ? lane_fault::differs : lane_fault::behind};
}

std::optional<lane_fault> lanes_first_fault(std::span<const unsigned char> image,
                                            std::span<const unsigned char> upper,
                                            std::span<const unsigned char> lower,
                                            unsigned char fill) {
  // The lanes merged a block at a time, each block against the image's
  // bytes (memcmp runs at memory speed; the offset is sought only on a
  // difference), and behind the image against erased bytes.
  const std::size_t merged = 2 * std::min(upper.size(), lower.size());
  // The block size is even and merged is even, so from stays even and from / 2 is the matching
  // offset in each lane. The longer lane's bytes past merged are not looked at here.
  unsigned char block[4096];
  for (std::size_t from = 0; from < merged; from += sizeof block) {
    const std::size_t count = std::min(sizeof block, merged - from);
    merge_lanes(upper.data() + from / 2, lower.data() + from / 2, count / 2, block);
    // common is the part of the block that lies within the image, and it is zero once from passes
    // the image's end. For example, with a 5000-byte image the block from 4096 has 904 bytes
    // compared with the image and the rest checked as erased.
    const std::size_t common = from < image.size() ? std::min(count, image.size() - from) : 0;
    if (common > 0 && std::memcmp(block, image.data() + from, common) != 0) {
      return lane_fault{
          from + static_cast<std::uint64_t>(
                     std::mismatch(block, block + common, image.data() + from).first - block),
          lane_fault::differs};
    }
    // The first byte after the erased run is the first one behind the image that is not erased.
    const std::size_t erased = erased_prefix(block + common, count - common, fill);
    if (common + erased < count) return lane_fault{from + common + erased, lane_fault::behind};
  }
  if (merged < image.size()) return lane_fault{merged, lane_fault::short_of_image};
  return std::nullopt;
}

std::optional<lane_fault> lane_first_fault(std::span<const unsigned char> image,
                                           std::span<const unsigned char> read, lane which,
                                           unsigned char fill) {
  std::size_t k = 0;
  for (; k < read.size(); ++k) {
    // The loop leaves k at read.size(), so end below is the image offset just past the lane's last
    // byte.
    const std::uint64_t at = image_offset_of(which, k);
    if (at < image.size()) {
      if (read[k] != image[at]) return lane_fault{at, lane_fault::differs};
    } else if (!reads_erased(read[k], fill)) {
      return lane_fault{at, lane_fault::behind};
    }
  }
  const std::uint64_t end = image_offset_of(which, k);
  if (end < image.size()) return lane_fault{end, lane_fault::short_of_image};
  return std::nullopt;
}

}  // namespace

bool check_lanes(std::span<const unsigned char> image, std::span<const unsigned char> upper,
                 std::span<const unsigned char> lower, const record_list& records,
                 unsigned char fill, std::optional<std::uint64_t> first_tie, findings& found) {
  const auto first =
      first_of(lanes_first_fault(image, upper, lower, fill), first_tie, image.size());
  if (!first) return false;
  switch (first->kind) {
    case lane_fault::differs:
      // Differs and short faults name the record at their offset; a byte behind the image lies in
      // no record.
      found.fault(first->at, finding_code::lanes_differ, record_at(records, first->at));
      break;
    case lane_fault::behind:
      found.fault(first->at, finding_code::lanes_behind_image);
      break;
    case lane_fault::short_of_image:
      found.fault(first->at, finding_code::lanes_short, record_at(records, first->at));
      break;
  }
  return true;
}

bool check_lane(std::span<const unsigned char> image, std::span<const unsigned char> read,
                lane which, const std::string& path, const record_list& records, unsigned char fill,
                std::optional<std::uint64_t> first_tie, findings& found) {
  const auto first = first_of(lane_first_fault(image, read, which, fill), first_tie, image.size());
  if (!first) return false;
  const auto say = [&](finding_code what, std::size_t record) {
    // Each finding carries the chip's path and the lane's parity, so the reader knows which chip
    // is meant.
    found.fault(first->at, what, record, found.numbers({found.text(path), parity_of(which)}));
  };
  switch (first->kind) {
    case lane_fault::differs:
      say(finding_code::chip_differs, record_at(records, first->at));
      break;
    case lane_fault::behind:
      say(finding_code::chip_behind_image, behind_records);
      break;
    case lane_fault::short_of_image:
      say(finding_code::chip_short, record_at(records, first->at));
      break;
  }
  return true;
}

void check_lane_lengths(const lane_rest& rest, const std::string (&paths)[2], findings& found) {
  // Nothing is said unless some byte of the longer lane past the shorter one's end is not erased.
  if (!rest.not_erased) return;
  // paths is indexed by parity, so 1 - longer names the shorter lane's file.
  const unsigned longer = parity_of(rest.longer);
  found.fault(rest.not_erased_offset, finding_code::lane_lengths, behind_records,
              found.numbers({found.text(paths[longer]), found.text(paths[1 - longer])}));
}

bool check_read_chips(const image& walked, const image_inputs& inputs, const lane_rest& rest,
                      bool verified, unsigned char fill, findings& found) {
  const record_list& records = walked.records();
  bool differ = false;
  // Comparison runs only when verified, but the length and not-given reports below still run
  // without it.
  if (verified && inputs.both_chips()) {
    differ = check_lanes(walked.bytes, inputs.upper->bytes(), inputs.lower->bytes(), records, fill,
                         first_tie(inputs), found);
  } else if (const auto one = inputs.one_chip(); one && verified) {
    const input_file& chip = *inputs.chip(*one);
    differ = check_lane(walked.bytes, chip.bytes(), *one, chip.path(), records, fill,
                        first_tie(inputs), found);
  }
  if (inputs.both_chips()) {
    check_lane_lengths(rest, {inputs.upper->path(), inputs.lower->path()}, found);
  }
  // One chip given: the other is said, and its lane is not verified.
  if (const auto one = inputs.one_chip()) {
    // The warning sits at the first image offset of the lane that was not given.
    found.warning(image_offset_of(other_lane(*one), 0), finding_code::chip_not_given,
                  behind_records,
                  found.numbers({parity_of(*one), found.text(inputs.chip(*one)->path())}));
  }
  return differ;
}

}  // namespace brenlo::info
