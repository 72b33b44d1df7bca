/*
 * Several reads of one chip are judged here as a leaking part's weak cells or as unstable bytes,
 * and said as findings. combine_reads tests each chip with unstable bytes through
 * disagree_as_weak_cells, and where the test holds, combine_as_cells ANDs the reads into the
 * chip's bytes through take_combined. The weak_cells that results is what report_unstable takes as
 * weak, to say weak bits as a warning in place of unstable bytes.
 */
#include "diagnosis/read_votes.h"

#include <algorithm>
#include <bit>
#include <span>

#include "walk/erased.h"

namespace brenlo::info {

namespace {

// Whether the bytes the chip's reads disagree on are a leaking part's weak
// cells; image: the image file's bytes, empty where none was given.
bool disagree_as_weak_cells(const input_file& chip, lane which,
                            std::span<const unsigned char> image) {
  const std::span<const unsigned char> unstable = chip.unstable_marks();
  // Without the image, at most one byte in 256 of the marks may disagree: with 4096 marks, 16
  // unstable bytes pass, while 17 give 4352 > 4096 and fail.
  if (image.empty() && 256 * chip.votes().unstable_bytes > unstable.size()) return false;
  for (std::size_t k = 0; k < unstable.size(); ++k) {
    if (unstable[k] == 0) continue;
    if (image.empty()) {
      if (std::popcount(unsigned{unstable[k]}) != 1) return false;
      continue;
    }
    const std::uint64_t at = image_offset_of(which, k);
    // An offset behind the image reads as erased FF, so any mark there fails the test.
    const unsigned expected = at < image.size() ? image[at] : erased_byte;
    // A leaking 0 only reads 1 at times, so a disagreeing bit where the image has 1 cannot be a
    // weak cell.
    if ((unstable[k] & expected) != 0) return false;
  }
  return true;
}

// The reads combined bit by bit as a leaking cell reads (0 in any read of
// the byte is 0), and the bits they disagree on, listed.
weak_cells combine_as_cells(input_file& chip) {
  weak_cells weak;
  weak.file = chip.path();
  weak.reads = chip.votes().reads;
  const std::vector<const input_bytes*> reads = chip.read_bytes();
  const std::span<const unsigned char> unstable = chip.unstable_marks();
  // Starts from the voted bytes: only the bytes with marks are replaced, every other byte keeps
  // its vote.
  input_bytes combined = chip.bytes();
  for (std::size_t k = 0; k < unstable.size(); ++k) {
    if (unstable[k] == 0) continue;
    unsigned all = 0xFF;
    std::size_t zeros[8] = {};
    for (const input_bytes* read : reads) {
      // A read too short to reach k has no say in this byte.
      if (read->size() <= k) continue;
      all &= (*read)[k];
      for (unsigned bit = 0; bit < 8; ++bit) zeros[bit] += ((*read)[k] >> bit & 1u) == 0 ? 1u : 0u;
    }
    combined[k] = static_cast<unsigned char>(all);
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((unstable[k] >> bit & 1u) == 0) continue;
      // count keeps rising past weak_bits_kept, so the total stays known after the list stops
      // growing.
      if (weak.count++ < weak_bits_kept) weak.bits.push_back({k, bit, zeros[bit]});
    }
  }
  chip.take_combined(std::move(combined));
  return weak;
}

}  // namespace

read_combination combine_reads(image_inputs& inputs, bool cells_leak) {
  read_combination combined;
  if (!cells_leak) return combined;
  const std::span<const unsigned char> image =
      inputs.image != nullptr ? std::span<const unsigned char>(inputs.image->bytes())
                              : std::span<const unsigned char>();
  for (const lane which : {lane::upper, lane::lower}) {
    input_file* chip = inputs.chip(which);
    if (chip == nullptr || chip->votes().unstable_bytes == 0) continue;
    if (!disagree_as_weak_cells(*chip, which, image)) continue;
    combined.chips[parity_of(which)] = combine_as_cells(*chip);
  }
  return combined;
}

std::optional<std::uint64_t> first_tie(const image_inputs& inputs) {
  std::optional<std::uint64_t> first;
  for (const lane which : {lane::upper, lane::lower}) {
    const input_file* chip = inputs.chip(which);
    if (chip == nullptr || chip->votes().tied_bytes == 0) continue;
    const std::uint64_t at = image_offset_of(which, chip->votes().tied_first);
    // value_or(at) lets the first tie found stand alone; after that, the smaller image offset of
    // the two lanes is kept.
    first = std::min(first.value_or(at), at);
  }
  return first;
}

void report_unstable(const input_file& chip, lane which, bool verified, const weak_cells* weak,
                     lane_report& report, findings& found) {
  const read_votes& votes = chip.votes();
  report.reads = votes.reads;
  for (const read_votes::short_read& cut : votes.short_reads) {
    found.fault(image_offset_of(which, cut.bytes), finding_code::read_cut_short, behind_records,
                found.numbers({found.text(cut.path), cut.bytes, votes.longest}));
  }
  // Short reads are said before this return, so they are reported even when no byte disagrees.
  if (votes.unstable_bytes == 0) return;
  report.unstable_bytes = votes.unstable_bytes;
  report.unstable_first = image_offset_of(which, votes.unstable_first);
  report.unstable_bits = votes.unstable_bits;
  if (weak != nullptr) {
    // The first few listed in the words: chip offset, bit, reads of 0.
    constexpr std::size_t listed = 8;
    // Numbers in order: the path's text, the weak bits, the reads, how many are listed, and then
    // one triple of chip offset, bit and zeros for each listed bit.
    std::vector<std::uint64_t> said = {found.text(chip.path()), weak->count, weak->reads,
                                       std::min<std::uint64_t>(weak->count, listed)};
    for (std::size_t i = 0; i < weak->bits.size() && i < listed; ++i) {
      said.insert(said.end(), {weak->bits[i].offset, weak->bits[i].bit, weak->bits[i].zeros});
    }
    found.warning(report.unstable_first, finding_code::weak_bits, behind_records,
                  found.numbers(said));
    return;
  }
  const finding_numbers said = found.numbers(
      {found.text(chip.path()), votes.unstable_bytes, votes.reads, votes.unstable_bits});
  // When verified, the vote is proven only if the lane agrees with the image and nothing but FF
  // lies behind it; otherwise it is proven only if no bit tied.
  const bool proven = verified ? report.differing_bytes == 0 && report.not_erased_behind == 0
                               : votes.tied_bytes == 0;
  if (proven) {
    found.warning(report.unstable_first, finding_code::unstable_bytes, behind_records, said);
  } else {
    found.fault(report.unstable_first, finding_code::unstable_bytes, behind_records, said);
  }
}

}  // namespace brenlo::info
