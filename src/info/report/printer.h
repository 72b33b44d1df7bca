#pragma once
// What brenlo-info prints of a run, text or JSON: every record at its
// address, every fault and warning (in the text before the record it
// belongs to), then the summary. The printers only print.

#include <cstdint>
#include <vector>

#include "report/finding_words.h"
#include "report/summary.h"
#include "walk/findings.h"
#include "walk/record_list.h"

namespace brenlo::info {

struct listing {
  std::uint32_t start = 0;  // the first record's address
  const record_list& records;
  const findings& found;
  const finding_source& said;  // what their words are read from
  const summary& facts;
};

}  // namespace brenlo::info
