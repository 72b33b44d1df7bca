/*
 * Gathers a run's summary facts from the walked image: record and byte totals, the start address
 * and where it came from, the end address, and the verification, made and pattern-chip values the
 * caller passes in.
 */
#include "report/summary.h"

namespace brenlo::info {

summary summary_of(const made_image& walked, const image_inputs& inputs, bool verified,
                   std::uint64_t pattern_chip, bool with_sums) {
  summary facts;
  const walk_totals& totals = walked.totals();
  facts.records = totals.records;
  facts.image_bytes = totals.image_bytes;
  facts.erased_tail = totals.erased_tail;
  facts.start = walked.start.address;
  facts.start_from = walked.start.from;
  facts.start_program = walked.start.program;
  // The end is found by advancing the start through address_of by the image's total byte count.
  facts.end = walked.start.address_of(totals.image_bytes);
  facts.contents_verified = verified;
  facts.image_made = walked.made;
  facts.pattern_chip = pattern_chip;
  // Per-input sums are made only when asked for, in inputs.all() order; otherwise facts.inputs
  // stays empty.
  if (with_sums) {
    for (const input_file* file : inputs.all()) {
      facts.inputs.push_back({file->path(), sums_of(file->bytes())});
    }
  }
  return facts;
}

}  // namespace brenlo::info
