/*
 * Prints which image each chip holds and, when the chips agree, one verdict on the pair. For each
 * chip in turn it prints the release sentence from describe_release, then a cause line when the
 * chip has a diagnosis, then the other images the chip matches equally well. After both chips
 * comes one verdict line, and unless quiet, each image's sums per chip.
 */
#include "report/text_printer.h"

#include <array>

#include "brenlo/byte_lanes.h"
#include "report/facts.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

void text_printer::print_releases(const releases_report& releases) {
  const auto lane_words = [](lane which) {
    return which == lane::upper ? info_msg::lane_even : info_msg::lane_odd;
  };
  for (const lane chip : {lane::upper, lane::lower}) {
    // Each chip's release sits at the index parity_of gives for its lane, so the loop reads both
    // entries of chips.
    const chip_release& r = releases.chips[parity_of(chip)];
    sentence_printer said;
    describe_release(releases, chip, said);
    std::fputs(said.sentence().c_str(), out_);
    // Why the chip differs from the lane named, as if its image had been
    // given.
    if (r.diagnosis) {
      // The cause is worded as if this chip's image had been given for the lane it holds; an empty
      // line prints nothing.
      const std::string line = cause_line(*r.diagnosis, r.holds);
      if (!line.empty()) std::fprintf(out_, info_msg::release_cause, line.c_str());
    }
    if (!r.alike.empty()) {
      std::string others;
      for (const std::size_t i : r.alike) {
        // The separator goes between names only: images "a" and "b" give "a", the separator, then
        // "b".
        others += (others.empty() ? "" : info_msg::release_alike_between) + releases.images[i];
      }
      std::fprintf(out_, info_msg::release_alike, chip_name(chip), others.c_str());
    }
  }
  const chip_release& up = releases.chips[0];
  const chip_release& low = releases.chips[1];
  const char* up_image = releases.images[up.image].c_str();
  switch (releases.verdict) {
    case release_verdict::one_release:
      std::fprintf(out_, info_msg::release_both, up_image);
      break;
    case release_verdict::swapped:
      std::fprintf(out_, info_msg::release_both_swapped, up_image);
      break;
    case release_verdict::two_releases:
      std::fprintf(out_, info_msg::release_two, up_image, releases.images[low.image].c_str());
      break;
    case release_verdict::one_lane_twice:
      std::fprintf(out_, info_msg::release_one_lane, lane_words(up.holds), up_image);
      break;
    case release_verdict::one_chip: {
      // In the one-chip verdict the given chip is the lower one when the upper one's match is
      // not_given; otherwise it is the upper one.
      const lane given = up.match == release_match::not_given ? lane::lower : lane::upper;
      std::fprintf(out_, info_msg::release_one_chip, chip_name(given),
                   releases.images[releases.chips[parity_of(given)].image].c_str(),
                   chip_name(other_lane(given)));
      break;
    }
    case release_verdict::unmatched:
      break;
  }
  // Quiet stops only the sums lines; the release sentences and the verdict above still print.
  if (quiet_) return;
  for (std::size_t i = 0; i < releases.images.size(); ++i) {
    const std::array<chip_sums, 2>& s = releases.sums[i];
    std::fprintf(out_, info_msg::release_sums, releases.images[i].c_str(), s[0].sum16,
                 static_cast<unsigned long>(s[0].crc32), s[1].sum16,
                 static_cast<unsigned long>(s[1].crc32), number(releases.chip_bytes));
  }
}

}  // namespace brenlo::info
