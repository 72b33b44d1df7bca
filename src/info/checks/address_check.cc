/*
 * Decides where the image lies in the address space and checks the records against that start.
 * decide_start gathers the start each program record implies and takes -a's address, the majority
 * from most_agreed, or the default. check_addresses then faults each program that implies another
 * start and gives one warning for the records that reach past the address space.
 */
#include "checks/address_check.h"

#include <algorithm>

#include "brenlo/bus.h"
#include "brenlo/program_format.h"
#include "brenlo/run_settings.h"

namespace brenlo::info {

std::optional<start_majority> most_agreed(const std::vector<std::uint32_t>& starts) {
  // The programs sorted by the start they put it at, each start's in
  // order: 4 bytes a program, where a table of the starts took fifty.
  std::vector<std::uint32_t> order(starts.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<std::uint32_t>(k);
  // Equal starts keep program order, so each run's first entry is its earliest program; for
  // example, starts {5,3,5} sort to indices 1,0,2.
  std::sort(order.begin(), order.end(), [&starts](std::uint32_t a, std::uint32_t b) {
    return starts[a] != starts[b] ? starts[a] < starts[b] : a < b;
  });
  std::optional<start_majority> most;
  // Walks each run of equal starts. A longer run wins, and a run of equal length wins only with an
  // earlier first program. For {3,5,5,3} that gives first 0, agreeing 2. No starts give none.
  for (std::size_t from = 0, to = 0; from < order.size(); from = to) {
    while (to < order.size() && starts[order[to]] == starts[order[from]]) ++to;
    const start_majority here{order[from], to - from};
    if (!most || here.agreeing > most->agreeing ||
        (here.agreeing == most->agreeing && here.first < most->first)) {
      most = here;
    }
  }
  return most;
}

namespace {

std::uint32_t program_start(const record_info& record) {
  return start_for_text_base(record.program.bases.text, record.offset);
}

}  // namespace

image_start decide_start(const record_list& records, std::optional<std::uint32_t> given) {
  image_start start;
  std::vector<std::uint32_t> starts;
  std::vector<std::size_t> programs;  // the records of the starts
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info record = records[i];
    if (!record.is_program) continue;
    if (!start.first_text) start.first_text = record.program.bases.text;
    starts.push_back(program_start(record));
    programs.push_back(i);
  }
  if (given) {
    start.address = *given;
    start.from = start_source::given;
  } else if (const auto most = most_agreed(starts)) {
    // most->first indexes starts; programs maps it back to the record whose name is reported.
    start.address = starts[most->first];
    start.from = start_source::program;
    start.program = records[programs[most->first]].name;
    start.programs = starts.size();
    start.agreeing = most->agreeing;
  } else {
    start.address = default_image_address;
  }
  return start;
}

void check_addresses(const record_list& records, const image_start& start, findings& found) {
  // What every program that puts the start elsewhere is told, kept once.
  finding_code elsewhere = finding_code::text_base;
  finding_numbers said;
  // The numbers are made once and shared by every fault: text_base for a given or default start,
  // disagree_most when several programs agreed, else disagree naming the one program.
  if (start.from != start_source::program) {
    said = found.numbers({start.address});
  } else if (start.agreeing > 1) {
    elsewhere = finding_code::programs_disagree_most;
    said =
        found.numbers({start.agreeing, start.programs, start.address, found.text(start.program)});
  } else {
    elsewhere = finding_code::programs_disagree;
    said = found.numbers({found.text(start.program), start.address});
  }
  std::uint64_t past = 0, first_past = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info record = records[i];
    if (record.is_program && program_start(record) != start.address) {
      found.fault(record.offset, elsewhere, i, said);
    }
    // Counted without wrapping: an address that wrapped lies past the end too.
    if (std::uint64_t{start.address} + record.offset + record_length(record) > address_space_end) {
      // Only the first such record's offset is kept; the warning behind all records gives its
      // address and the count.
      if (past++ == 0) first_past = record.offset;
    }
  }
  if (past > 0) {
    found.warning(first_past, finding_code::past_address_space, behind_records,
                  found.numbers({start.address_of(first_past), past}));
  }
}

}  // namespace brenlo::info
