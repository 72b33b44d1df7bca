#pragma once
// The facts of a run's summary, gathered once at its end and printed by
// whichever printer the run has (text or JSON).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "info/address_check.h"
#include "info/address_lookup.h"
#include "info/chip_size.h"
#include "info/input_file.h"
#include "info/lane_diagnosis.h"

namespace brenlo::info {

struct input_summary {
  std::string path;
  input_sums sums;  // of what could be read
};

struct summary {
  std::uint64_t records = 0;
  std::uint64_t image_bytes = 0;
  std::uint64_t erased_tail = 0;
  std::uint32_t start = 0;  // the first record's address
  start_source start_from = start_source::assumed;
  std::string start_program;  // the program that gave the start
  std::uint32_t end = 0;      // the address behind the last record, as brenlo -v prints it
  std::optional<chip_fit> chip;
  std::optional<lanes_report> lanes;         // with an image and its lanes
  std::vector<where_answer> where;           // --where, in the order given
  std::vector<std::string> symbols_missing;  // programs whose listing was not found
  std::vector<input_summary> inputs;         // the image, the upper lane, the lower lane
  // Files that could not be read whole (inputs, --against files): the
  // answer rests on fewer bytes than they hold.
  std::vector<std::string> unreadable;
};

}  // namespace brenlo::info
