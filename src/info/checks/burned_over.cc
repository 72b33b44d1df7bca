/*
 * Finds which release images a differing chip reads as, once they are burned under the expected
 * image. burned_over runs reads_over on each release and keeps the indices that fit.
 * name_burned_over does this for each lane that has a chip, and replaces that lane's cause with
 * one naming those releases' paths. It acts only where the lane differs and its cause is absent or
 * is bits cleared on that same lane.
 */
#include "checks/burned_over.h"

#include "walk/erased.h"

namespace brenlo::info {

namespace {

// Lane which of an image's bytes at lane offset k, as burned: FF behind
// the image.
unsigned char lane_byte(std::span<const unsigned char> image, lane which, std::size_t k) {
  const std::uint64_t at = image_offset_of(which, k);
  return at < image.size() ? image[at] : erased_byte;
}

// Whether the chip reads as the expected lane (of its image's bytes)
// burned over the release's lane (of its bytes), and is neither of them.
bool reads_over(std::span<const unsigned char> chip, const unsigned char* ties,
                std::span<const unsigned char> expected, std::span<const unsigned char> release,
                lane which, unsigned char fill) {
  // Walks the longest of the chip and both lanes (lane_offset of a size one more), so a release
  // longer than the chip still has its bytes tested where the chip has none.
  const auto length = static_cast<std::size_t>(std::max<std::uint64_t>(
      {chip.size(), lane_offset(expected.size() + 1), lane_offset(release.size() + 1)}));
  bool other_than_expected = false, other_than_release = false;
  for (std::size_t k = 0; k < length; ++k) {
    const unsigned char e = lane_byte(expected, which, k), r = lane_byte(release, which, k);
    // Programming only clears bits, so a byte burned over another reads as their AND: F0 burned
    // over 3F reads 30.
    const unsigned char both = static_cast<unsigned char>(e & r);
    // What the chip lacks, or a bit its reads tie on, proves no burning.
    if (k >= chip.size() || (ties != nullptr && ties[k] != 0)) {
      // A byte the chip cannot vouch for fits only where both lanes leave it erased; any
      // programmed bit there rules this release out.
      if (both != erased_byte) return false;
      continue;
    }
    const unsigned char c = chip[k];
    // Positions that both lanes leave erased are judged by reads_erased with fill, and every other
    // byte must equal the AND exactly.
    if (both == erased_byte ? !reads_erased(c, fill) : c != both) return false;
    other_than_expected =
        other_than_expected || (e == erased_byte ? !reads_erased(c, fill) : c != e);
    other_than_release = other_than_release || (r == erased_byte ? !reads_erased(c, fill) : c != r);
  }
  // Both flags must be set, so a chip that holds exactly the expected lane, or exactly this
  // release, is never called burned over.
  return other_than_expected && other_than_release;
}

}  // namespace

std::vector<std::size_t> burned_over(std::span<const unsigned char> chip, const unsigned char* ties,
                                     std::span<const unsigned char> expected,
                                     const std::vector<release_image>& images, lane which,
                                     unsigned char fill) {
  std::vector<std::size_t> over;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (reads_over(chip, ties, expected, images[i].bytes, which, fill)) over.push_back(i);
  }
  return over;
}

void name_burned_over(const image& walked, const image_inputs& inputs,
                      const std::vector<release_image>& images, unsigned char fill,
                      lanes_report& lanes) {
  for (const lane which : {lane::upper, lane::lower}) {
    lane_report& report = which == lane::upper ? lanes.upper : lanes.lower;
    const input_file* chip = inputs.chip(which);
    if (chip == nullptr || !report.differs()) continue;
    // Only a lane with no cause yet, or whose cause is bits cleared in this same lane, is tested;
    // any other cause stands.
    const bool cleared = report.cause && report.cause->kind == cause_kind::bits_cleared &&
                         report.cause->holds == which;
    if (!cleared && report.cause) continue;
    const std::vector<std::size_t> over =
        burned_over(chip->bytes(), chip->ties(), walked.bytes, images, which, fill);
    if (over.empty()) continue;
    // The new cause replaces the bits-cleared one and names each fitting release's path, in the
    // order the images were given.
    lane_cause cause{cause_kind::burned_over};
    cause.holds = which;
    cause.burn_over = false;
    for (const std::size_t i : over) cause.over.push_back(images[i].path);
    report.cause = cause;
  }
}

}  // namespace brenlo::info
