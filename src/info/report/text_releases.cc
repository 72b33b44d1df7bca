#include "report/text_printer.h"

#include <array>

#include "brenlo/byte_lanes.h"
#include "checks/check_messages.h"
#include "report/enum_tables.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

void text_printer::print_releases(const releases_report& releases) {
  const auto lane_words = [](lane which) {
    return which == lane::upper ? info_msg::lane_even : info_msg::lane_odd;
  };
  for (const lane chip : {lane::upper, lane::lower}) {
    const chip_release& r = releases.chips[parity_of(chip)];
    const char* image = releases.images.empty() ? "" : releases.images[r.image].c_str();
    const char* file = releases.files[parity_of(chip)].c_str();
    const char* words = entry_of(release_match_entries, r.match).words;
    switch (r.match) {
      case release_match::exact:
      case release_match::explained:
        std::fprintf(out_, words, chip_name(chip), file, lane_words(r.holds), image);
        break;
      case release_match::partly:
        std::fprintf(out_, words, chip_name(chip), file, image, lane_words(r.holds),
                     counted(info_msg::n_bytes, r.differing_bytes).c_str());
        break;
      case release_match::none:
        std::fprintf(out_, words, chip_name(chip), file, image, lane_words(r.holds),
                     number(r.bytes - r.differing_bytes), number(r.bytes));
        break;
      case release_match::blank:
        std::fprintf(out_, r.bytes == 0 ? info_msg::release_empty : words, chip_name(chip), file);
        break;
      case release_match::not_given:
        std::fprintf(out_, words, chip_name(chip));
        break;
      case release_match::burned_over: {
        std::string over;
        for (const std::size_t i : r.over) {
          over += (over.empty() ? "" : info_msg::over_between) + releases.images[i];
        }
        std::fprintf(out_, words, chip_name(chip), file, lane_words(r.holds), image, over.c_str());
        break;
      }
    }
    // Why the chip differs from the lane named, as if its image had been
    // given.
    if (r.diagnosis) {
      const std::string line = cause_line(*r.diagnosis, r.holds);
      if (!line.empty()) std::fprintf(out_, info_msg::release_cause, line.c_str());
    }
    if (!r.alike.empty()) {
      std::string others;
      for (const std::size_t i : r.alike) {
        others += (others.empty() ? "" : info_msg::release_alike_between) + releases.images[i];
      }
      std::fprintf(out_, info_msg::release_alike, chip_name(chip), others.c_str());
    }
  }
  const chip_release& up = releases.chips[0];
  const chip_release& low = releases.chips[1];
  const char* both = entry_of(release_verdict_entries, releases.verdict).words;
  const char* up_image = releases.images[up.image].c_str();
  switch (releases.verdict) {
    case release_verdict::one_release:
    case release_verdict::swapped:
      std::fprintf(out_, both, up_image);
      break;
    case release_verdict::two_releases:
      std::fprintf(out_, both, up_image, releases.images[low.image].c_str());
      break;
    case release_verdict::one_lane_twice:
      std::fprintf(out_, both, lane_words(up.holds), up_image);
      break;
    case release_verdict::one_chip: {
      const lane given = up.match == release_match::not_given ? lane::lower : lane::upper;
      std::fprintf(out_, both, chip_name(given),
                   releases.images[releases.chips[parity_of(given)].image].c_str(),
                   chip_name(other_lane(given)));
      break;
    }
    case release_verdict::unmatched:
      break;
  }
  if (quiet_) return;
  for (std::size_t i = 0; i < releases.images.size(); ++i) {
    const std::array<chip_sums, 2>& s = releases.sums[i];
    std::fprintf(out_, info_msg::release_sums, releases.images[i].c_str(), s[0].sum16,
                 static_cast<unsigned long>(s[0].crc32), s[1].sum16,
                 static_cast<unsigned long>(s[1].crc32), number(releases.chip_bytes));
  }
}

}  // namespace brenlo::info
