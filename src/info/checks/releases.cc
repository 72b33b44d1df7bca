#include "checks/releases.h"

#include <algorithm>
#include <cstring>

#include "checks/burned_over.h"
#include "checks/check_messages.h"
#include "diagnosis/chip_diagnosis.h"
#include "diagnosis/image_lanes.h"
#include "diagnosis/lane_diagnosis.h"
#include "platform/file_kind.h"
#include "walk/byte_words.h"
#include "walk/record_walk.h"
#include "walk/run_files.h"

namespace brenlo::info {

namespace {

struct compared {
  std::uint64_t differing = 0;
  std::uint64_t bytes = 0;
  std::uint64_t first = 0;  // where any differs
};

// The bytes where a chip reads otherwise than one burned with a lane (its
// bytes, then FF), and how many were compared; a byte with a bit its reads
// tie on (ties, where there are any) proves neither value and differs.
// Compared eight bytes at a time: a hundred images are a hundred megabytes
// to compare.
compared differing(std::span<const unsigned char> chip, const unsigned char* ties,
                   std::span<const unsigned char> lane, unsigned char fill) {
  const std::size_t both = std::min(chip.size(), lane.size());
  compared c;
  c.bytes = std::max(chip.size(), lane.size());
  const auto differs_at = [&c](std::size_t k) {
    if (c.differing++ == 0) c.first = k;
  };
  const auto tied = [ties](std::size_t k) { return ties != nullptr && ties[k] != 0; };
  std::size_t k = 0;
  for (; k + 8 <= both; k += 8) {
    std::uint64_t x = load_word(chip.data() + k) ^ load_word(lane.data() + k);
    if (ties != nullptr) x |= load_word(ties + k);
    if (x == 0) continue;
    if (c.differing == 0) {
      // The first byte that differs, told byte by byte once.
      std::size_t at = k;
      while (chip[at] == lane[at] && !tied(at)) ++at;
      c.first = at;
    }
    c.differing += nonzero_byte_count(x);
  }
  for (; k < both; ++k) {
    if (chip[k] != lane[k] || tied(k)) differs_at(k);
  }
  for (k = both; k < chip.size(); ++k) {
    if (!reads_erased(chip[k], fill) || tied(k)) differs_at(k);
  }
  // What the chip lacks of the lane differs, unless the lane is erased there.
  for (k = both; k < lane.size(); ++k) {
    if (lane[k] != erased_byte) differs_at(k);
  }
  return c;
}

// The bytes a lane holds that are not FF: those an erased chip does not
// agree with by itself.
std::uint64_t programmed_bytes(std::span<const unsigned char> lane) {
  return static_cast<std::uint64_t>(
      std::count_if(lane.begin(), lane.end(), [](unsigned char b) { return b != erased_byte; }));
}

// Whether a cause the diagnosis names explains the chip against the lane
// as a mistake whose undoing gives the lane: the whole image, a shift, an
// inversion, a wiring fault, a read of another size, a cut. Bits only
// cleared or only set (charge lost, a release burned over), the
// programmer's faults, and bytes unexplained, say how the chip differs,
// not what it was burned with.
bool mistake_explains(cause_kind kind) {
  switch (kind) {
    case cause_kind::bits_cleared:
    case cause_kind::bits_set:
    case cause_kind::unexplained:
    case cause_kind::blank:
    case cause_kind::swapped:
    case cause_kind::same_chip:
    case cause_kind::other_lane:
    case cause_kind::charge_loss:
    case cause_kind::burned_over:
    case cause_kind::programmer_blocks:
    case cause_kind::one_value:
      return false;
    case cause_kind::address_line:
    case cause_kind::data_line:
    case cause_kind::interrupted:
    case cause_kind::short_read:
    case cause_kind::mirrored:
    case cause_kind::fill:
    case cause_kind::address_lines_swapped:
    case cause_kind::address_lines_shorted:
    case cause_kind::data_lines_swapped:
    case cause_kind::data_address_short:
    case cause_kind::whole_image:
    case cause_kind::inverted:
    case cause_kind::shifted:
      break;
  }
  return true;
}

// A cut keeps only the bytes up to it: a mistake that accounts for the
// whole chip is the stronger answer.
bool is_cut(cause_kind kind) {
  return kind == cause_kind::interrupted || kind == cause_kind::short_read;
}

// One lane of one image, as a chip compares with it.
struct candidate {
  std::size_t image = 0;
  lane holds = lane::upper;
  compared with;
  std::uint64_t programmed = 0;  // the lane's bytes that are not FF
};

// The lane of the image a chip is compared with: the odd lane without the
// FF that pairs an odd last byte.
std::span<const unsigned char> lane_of(const image_lanes& lanes, std::size_t image_bytes,
                                       lane which) {
  if (which == lane::upper) return lanes.even;
  return std::span<const unsigned char>(lanes.odd).first(image_bytes / 2);
}

// Where a chip's answer lies: the candidates it fits, best first, and at
// what level.
struct chip_fits {
  release_match match = release_match::not_given;
  std::vector<std::size_t> fits;  // into the chip's candidates
};

release_verdict verdict_of(const chip_release (&chips)[2]) {
  const chip_release& up = chips[0];
  const chip_release& low = chips[1];
  for (const lane chip : {lane::upper, lane::lower}) {
    const chip_release& one = chips[parity_of(chip)];
    if (chips[1 - parity_of(chip)].match != release_match::not_given) continue;
    return one.match == release_match::exact && one.holds == chip ? release_verdict::one_chip
                                                                  : release_verdict::unmatched;
  }
  if (up.match != release_match::exact || low.match != release_match::exact) {
    return release_verdict::unmatched;
  }
  if (up.image != low.image) return release_verdict::two_releases;
  if (up.holds == low.holds) return release_verdict::one_lane_twice;
  return up.holds == lane::upper ? release_verdict::one_release : release_verdict::swapped;
}

// The images a chip was programmed over, as a fault names them.
std::string over_text(const releases_report& r, const chip_release& c) {
  std::string text;
  for (const std::size_t i : c.over)
    text += (text.empty() ? "" : info_msg::over_between) + r.images[i];
  return text;
}

// Each chip that holds no image's lane exactly, at its first byte that
// differs from the lane named (a blank one at its start); a chip alone
// that holds the other lane; then what the chips hold together, where that
// is not one release, at the chips' start.
void check_releases(const releases_report& r, findings& found) {
  // The texts a fault names, each kept once.
  std::uint64_t files[2] = {}, images[2] = {};
  for (const lane chip : {lane::upper, lane::lower}) {
    const chip_release& c = r.chips[parity_of(chip)];
    if (c.match == release_match::not_given) continue;
    files[parity_of(chip)] = found.text(r.files[parity_of(chip)]);
    images[parity_of(chip)] = found.text(r.images[c.image]);
  }
  for (const lane chip : {lane::upper, lane::lower}) {
    const chip_release& c = r.chips[parity_of(chip)];
    const std::uint64_t file = files[parity_of(chip)], image = images[parity_of(chip)];
    const std::uint64_t at = image_offset_of(chip, c.first_differing);
    const std::uint64_t holds = parity_of(c.holds);
    switch (c.match) {
      case release_match::blank:
        found.fault(
            image_offset_of(chip, 0),
            c.bytes == 0 ? finding_code::release_chip_empty : finding_code::release_chip_blank,
            behind_records, found.numbers({file}));
        break;
      case release_match::explained:
        found.fault(at, finding_code::release_chip_explained, behind_records,
                    found.numbers({file, holds, image}));
        break;
      case release_match::partly:
      case release_match::none:
        found.fault(at,
                    c.match == release_match::partly ? finding_code::release_chip_partly
                                                     : finding_code::release_chip_none,
                    behind_records, found.numbers({file, holds, image, c.differing_bytes}));
        break;
      case release_match::burned_over:
        found.fault(at, finding_code::release_chip_burned_over, behind_records,
                    found.numbers({file, holds, image, found.text(over_text(r, c))}));
        break;
      case release_match::exact:
        // The other lane, where no verdict of the pair says so.
        if (c.holds != chip && r.verdict == release_verdict::unmatched) {
          found.fault(image_offset_of(chip, 0), finding_code::release_chip_other_lane,
                      behind_records, found.numbers({file, holds, image}));
        }
        break;
      case release_match::not_given:
        break;
    }
  }
  const std::uint64_t up = parity_of(r.chips[0].holds), low = parity_of(r.chips[1].holds);
  switch (r.verdict) {
    case release_verdict::two_releases:
      found.fault(0, finding_code::release_chips_two, behind_records,
                  found.numbers({files[0], up, images[0], files[1], low, images[1]}));
      break;
    case release_verdict::swapped:
      found.fault(0, finding_code::release_chips_swapped, behind_records,
                  found.numbers({images[0], files[0], files[1]}));
      break;
    case release_verdict::one_lane_twice:
      found.fault(0, finding_code::release_chips_one_lane, behind_records,
                  found.numbers({up, images[0]}));
      break;
    case release_verdict::one_release:
    case release_verdict::unmatched:
    case release_verdict::one_chip:
      break;
  }
}

// A chip programmed over another release: where the other chip holds its
// own lane of a release exactly, this chip's own lane of it burned over
// the same lane of other images; its candidate and those images.
std::optional<std::pair<std::size_t, std::vector<std::size_t>>> burned_over_other(
    const std::vector<release_image>& images, const release_chips& given,
    const std::vector<candidate> (&tried)[2], const chip_fits (&fits)[2], unsigned c) {
  if (fits[1 - c].match != release_match::exact) return std::nullopt;
  const lane own = c == 0 ? lane::upper : lane::lower;
  for (const std::size_t k : fits[1 - c].fits) {
    const candidate& other = tried[1 - c][k];
    if (other.holds == own) continue;
    const input_file& chip = *given.chips[c];
    std::vector<std::size_t> over =
        burned_over(chip.bytes(), chip.ties(), images[other.image].bytes, images, own, given.fill);
    // Its own lane of that image comes first among its candidates.
    if (!over.empty()) return std::pair{2 * other.image, std::move(over)};
  }
  return std::nullopt;
}

// The candidates of the least differing bytes, in order.
std::vector<std::size_t> closest(const std::vector<candidate>& tried) {
  std::vector<std::size_t> fits;
  for (std::size_t k = 0; k < tried.size(); ++k) {
    const std::uint64_t d = tried[k].with.differing;
    if (!fits.empty() && d > tried[fits.front()].with.differing) continue;
    if (!fits.empty() && d < tried[fits.front()].with.differing) fits.clear();
    fits.push_back(k);
  }
  return fits;
}

}  // namespace

std::optional<release_image> release_image_of(const std::string& path,
                                              std::span<const unsigned char> bytes,
                                              unsigned char fill) {
  findings ignored;
  walked_records walked = walk_records(bytes, fill, ignored);
  if (walked.records.empty() || walked.records.offset_of(0) != 0) return std::nullopt;
  return release_image{path, bytes, std::move(walked.records)};
}

std::optional<trouble> read_releases(const std::vector<std::string>& words, unsigned char fill,
                                     input_set& read, release_set& releases) {
  for (const std::string& word : words) {
    std::vector<std::string> paths;
    int error = 0;
    if (!files_named(word, paths, error)) {
      return trouble(trouble_kind::cannot_read, word, std::strerror(error));
    }
    const bool folder = kind_of(word.c_str()) == path_kind::folder;
    bool any_image = false;
    for (const std::string& path : paths) {
      auto file = std::make_unique<input_file>(path);
      file->read_text(text_origin::lowest, fill);
      if (!file->open(&read)) return file->unread();
      auto image = release_image_of(path, file->bytes(), fill);
      if (!image && !folder) return trouble(trouble_kind::release_not_an_image, path);
      if (!image) continue;
      any_image = true;
      // The same file given again (a folder and a file in it, under any
      // spelling) was read once: it is one release, not two alike.
      const bool again = std::any_of(
          releases.files.begin(), releases.files.end(),
          [&file](const auto& known) { return known->bytes().data() == file->bytes().data(); });
      if (again) continue;
      releases.images.push_back(std::move(*image));
      releases.files.push_back(std::move(file));
    }
    if (!any_image) return trouble(trouble_kind::no_release_in_folder, word);
  }
  return std::nullopt;
}

release_chips release_chips_of(const image_inputs& inputs, bool given_swapped,
                               std::optional<std::uint64_t> chip_size, unsigned char fill,
                               bool with_sums) {
  release_chips chips;
  chips.chips[0] = given_swapped ? inputs.lower.get() : inputs.upper.get();
  chips.chips[1] = given_swapped ? inputs.upper.get() : inputs.lower.get();
  std::uint64_t longer = 0;
  for (const input_file* chip : chips.chips) {
    if (chip != nullptr) longer = std::max<std::uint64_t>(longer, chip->bytes().size());
  }
  chips.chip_bytes = chip_size.value_or(longer);
  chips.part_bytes = chip_size.value_or(0);
  chips.fill = fill;
  chips.with_sums = with_sums;
  return chips;
}

releases_report identify_releases(const std::vector<release_image>& images,
                                  const release_chips& given, findings& found) {
  releases_report report;
  report.chip_bytes = given.chip_bytes;
  const unsigned char fill = given.fill;
  for (unsigned c = 0; c < 2; ++c) {
    if (given.chips[c] != nullptr) report.files[c] = given.chips[c]->path();
  }
  // Each chip against every image's lanes, its own lane first; the lanes
  // split into two buffers used for every image.
  std::vector<candidate> tried[2];
  image_lanes lanes;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const std::span<const unsigned char> image = images[i].bytes;
    report.images.push_back(images[i].path);
    split_whole_image(image, lanes);
    const std::span<const unsigned char> each[] = {lane_of(lanes, image.size(), lane::upper),
                                                   lane_of(lanes, image.size(), lane::lower)};
    for (unsigned c = 0; c < 2; ++c) {
      const input_file* chip = given.chips[c];
      if (chip == nullptr) continue;
      for (const unsigned parity : {c, 1 - c}) {
        tried[c].push_back({i, parity == 0 ? lane::upper : lane::lower,
                            differing(chip->bytes(), chip->ties(), each[parity], fill),
                            programmed_bytes(each[parity])});
      }
    }
    if (given.with_sums) {
      report.sums.push_back(
          {sum_chip(each[0], given.chip_bytes), sum_chip(each[1], given.chip_bytes)});
    }
  }
  if (images.empty()) return report;
  // What each chip fits: blank, exact, and only where neither, what the
  // diagnosis explains against each lane.
  chip_fits fits[2];
  bool diagnosed[2] = {};
  for (unsigned c = 0; c < 2; ++c) {
    const input_file* chip = given.chips[c];
    if (chip == nullptr) continue;
    const input_bytes& bytes = chip->bytes();
    if (erased_prefix(bytes.data(), bytes.size(), fill) == bytes.size() &&
        chip->ties() == nullptr) {
      fits[c].match = release_match::blank;
      continue;
    }
    for (std::size_t k = 0; k < tried[c].size(); ++k) {
      if (tried[c][k].with.differing == 0) fits[c].fits.push_back(k);
    }
    if (!fits[c].fits.empty()) {
      fits[c].match = release_match::exact;
    } else {
      diagnosed[c] = true;
    }
  }
  std::vector<std::size_t> burned[2];  // by chip: the images it was programmed over
  if (diagnosed[0] || diagnosed[1]) {
    std::vector<std::size_t> explained[2], cut[2];
    for (std::size_t i = 0; i < images.size(); ++i) {
      split_whole_image(images[i].bytes, lanes);
      for (unsigned c = 0; c < 2; ++c) {
        if (!diagnosed[c]) continue;
        for (std::size_t k = 2 * i; k < 2 * i + 2; ++k) {
          const lane_report lane =
              diagnose_lane(lanes, images[i].records, *given.chips[c], tried[c][k].holds, fill);
          if (!lane.cause || !mistake_explains(lane.cause->kind)) continue;
          (is_cut(lane.cause->kind) ? cut : explained)[c].push_back(k);
        }
      }
    }
    for (unsigned c = 0; c < 2; ++c) {
      if (!diagnosed[c]) continue;
      std::vector<std::size_t>& all = explained[c];
      all.insert(all.end(), cut[c].begin(), cut[c].end());
      if (!all.empty()) {
        fits[c] = {release_match::explained, std::move(all)};
        continue;
      }
      if (auto over = burned_over_other(images, given, tried, fits, c)) {
        fits[c] = {release_match::burned_over, {over->first}};
        burned[c] = std::move(over->second);
        continue;
      }
      fits[c].fits = closest(tried[c]);
      const candidate& near = tried[c][fits[c].fits.front()];
      const bool few = near.programmed > 0 && 16 * near.with.differing <= near.programmed;
      fits[c].match = few ? release_match::partly : release_match::none;
      if (!few) fits[c].fits.resize(1);
    }
  }
  // The answer of each chip: of the lanes it fits alike, the image the
  // other chip holds first, so that one release is not called two.
  for (unsigned c = 0; c < 2; ++c) {
    chip_release& answer = report.chips[c];
    answer.match = fits[c].match;
    if (fits[c].fits.empty()) {
      answer.bytes = given.chips[c] != nullptr ? given.chips[c]->bytes().size() : 0;
      continue;
    }
    std::size_t pick = fits[c].fits.front();
    if (!fits[1 - c].fits.empty()) {
      const std::size_t other = tried[1 - c][fits[1 - c].fits.front()].image;
      for (const std::size_t k : fits[c].fits) {
        if (tried[c][k].image == other) {
          pick = k;
          break;
        }
      }
    }
    const candidate& named = tried[c][pick];
    answer.image = named.image;
    answer.holds = named.holds;
    answer.differing_bytes = named.with.differing;
    answer.bytes = named.with.bytes;
    answer.first_differing = named.with.first;
    answer.over = std::move(burned[c]);
    for (const std::size_t k : fits[c].fits) {
      const std::size_t image = tried[c][k].image;
      if (image != named.image &&
          std::find(answer.alike.begin(), answer.alike.end(), image) == answer.alike.end()) {
        answer.alike.push_back(image);
      }
    }
    if (answer.match == release_match::explained || answer.match == release_match::partly) {
      const release_image& image = images[named.image];
      split_whole_image(image.bytes, lanes);
      lanes_report diagnosis;
      (named.holds == lane::upper ? diagnosis.upper : diagnosis.lower) =
          diagnose_lane(lanes, image.records, *given.chips[c], named.holds, fill);
      probe_causes(diagnosis, given.part_bytes);
      answer.diagnosis = std::move(diagnosis);
    }
  }
  report.verdict = verdict_of(report.chips);
  check_releases(report, found);
  return report;
}

}  // namespace brenlo::info
