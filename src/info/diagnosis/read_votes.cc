#include "diagnosis/read_votes.h"

#include <algorithm>

namespace brenlo::info {

std::optional<std::uint64_t> first_tie(const image_inputs& inputs) {
  std::optional<std::uint64_t> first;
  for (const lane which : {lane::upper, lane::lower}) {
    const input_file* chip = inputs.chip(which);
    if (chip == nullptr || chip->votes().tied_bytes == 0) continue;
    const std::uint64_t at = image_offset_of(which, chip->votes().tied_first);
    first = std::min(first.value_or(at), at);
  }
  return first;
}

void report_unstable(const input_file& chip, lane which, bool verified, lane_report& report,
                     findings& found) {
  const read_votes& votes = chip.votes();
  report.reads = votes.reads;
  for (const read_votes::short_read& cut : votes.short_reads) {
    found.fault(image_offset_of(which, cut.bytes), finding_code::read_cut_short, behind_records,
                found.numbers({found.text(cut.path), cut.bytes, votes.longest}));
  }
  if (votes.unstable_bytes == 0) return;
  report.unstable_bytes = votes.unstable_bytes;
  report.unstable_first = image_offset_of(which, votes.unstable_first);
  report.unstable_bits = votes.unstable_bits;
  const finding_numbers said = found.numbers(
      {found.text(chip.path()), votes.unstable_bytes, votes.reads, votes.unstable_bits});
  const bool proven = verified ? report.differing_bytes == 0 && report.not_erased_behind == 0
                               : votes.tied_bytes == 0;
  if (proven) {
    found.warning(report.unstable_first, finding_code::unstable_bytes, behind_records, said);
  } else {
    found.fault(report.unstable_first, finding_code::unstable_bytes, behind_records, said);
  }
}

}  // namespace brenlo::info
