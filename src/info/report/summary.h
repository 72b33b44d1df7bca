#pragma once
// The facts of a run's summary, gathered once at its end and printed by
// whichever printer the run has (text or JSON).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checks/address_check.h"
#include "checks/chip_size.h"
#include "checks/releases.h"
#include "diagnosis/lane_report.h"
#include "diagnosis/read_votes.h"
#include "walk/image_inputs.h"
#include "walk/input_file.h"
#include "where/disassembly.h"
#include "where/stack_trace.h"
#include "where/sym_files.h"
#include "where/where_answer.h"
#include "where/where_in.h"

namespace brenlo::info {

struct input_summary {
  std::string path;
  input_sums sums;  // of what could be read
  text_facts text;  // what its text of records said, if it is one
};

struct summary {
  std::uint64_t records = 0;
  std::uint64_t image_bytes = 0;
  std::uint64_t erased_tail = 0;
  std::uint32_t start = 0;  // the first record's address
  start_source start_from = start_source::assumed;
  std::string start_program;  // the program that gave the start
  std::string start_file;     // the image's file that gave it
  std::uint32_t end = 0;      // the address behind the last record, as brenlo -v prints it
  // Whether an image was given to compare the lanes with; the lanes alone
  // show only that they make an image, not that it is the right one.
  bool contents_verified = true;
  // false: one chip alone was given (with --releases), which makes no
  // image; the image's lines are not printed.
  bool image_made = true;
  // The lanes alone hold the test pattern for chips of this size (0: not).
  std::uint64_t pattern_chip = 0;
  std::optional<chip_fit> chip;
  std::optional<lanes_report> lanes;        // with an image and its lanes
  read_combination combined;                // the reads combined as a leaking part's cells read
  std::optional<releases_report> releases;  // --releases
  where_answers where;                      // --where, in the order given
  // The texts of --where-in, answered as they are printed; null without.
  where_in_answers* where_in = nullptr;
  // --disassemble: by answer of where, the instructions around a text
  // address (none for an address outside a text).
  std::vector<std::optional<disassembly>> disassembled;
  std::optional<stack_trace> stack;          // --stack
  std::vector<std::string> symbols_missing;  // programs whose listing was not found
  std::vector<unfit_listing> symbols_unfit;  // listings found that do not fit their program
  std::vector<std::string> symbols_unused;   // --symbols files that are no program's listing
  std::vector<input_summary> inputs;         // the image, the upper lane, the lower lane

  // Whether --where or --where-in asked for any address.
  bool any_where() const { return !where.empty() || (where_in != nullptr && where_in->any()); }
};

// The summary's facts of the image the inputs made: verified against it
// (an image given, or the test pattern the lanes hold, of pattern_chip
// bytes a chip; 0: none); with_sums, what a programmer shows of each input.
summary summary_of(const made_image& walked, const image_inputs& inputs, bool verified,
                   std::uint64_t pattern_chip, bool with_sums);

}  // namespace brenlo::info
