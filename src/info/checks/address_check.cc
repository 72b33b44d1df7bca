#include "checks/address_check.h"

#include <unordered_map>
#include <utility>

#include "brenlo/bus.h"
#include "brenlo/program_format.h"
#include "brenlo/run_settings.h"
#include "checks/check_messages.h"
#include "walk/fill_in.h"

namespace brenlo::info {

std::optional<start_majority> most_agreed(const std::vector<std::uint32_t>& starts) {
  // Each start's programs, and the first of them.
  std::unordered_map<std::uint32_t, std::pair<std::uint64_t, std::size_t>> votes;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    ++votes.try_emplace(starts[k], 0, k).first->second.first;
  }
  std::optional<start_majority> most;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const auto& [count, first] = votes[starts[k]];
    if (first == k && (!most || count > most->agreeing)) most = start_majority{k, count};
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
  std::uint64_t past = 0, first_past = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info& record = records[i];
    if (record.is_program && program_start(record) != start.address) {
      const std::uint32_t text_base = record.program.bases.text;
      const std::uint32_t puts = program_start(record);
      std::string what;
      if (start.from != start_source::program) {
        what = fill_in(info_msg::text_base, number(text_base), number(record_text_offset),
                       number(text_base_at(start.address, record.offset)), number(puts));
      } else if (start.agreeing > 1) {
        what = fill_in(info_msg::programs_disagree_most, number(text_base), number(puts),
                       number(start.agreeing), number(start.programs), number(start.address),
                       start.program.c_str());
      } else {
        what = fill_in(info_msg::programs_disagree, number(text_base), number(puts),
                       start.program.c_str(), number(start.address));
      }
      found.fault(record.offset, what, i);
    }
    // Counted without wrapping: an address that wrapped lies past the end too.
    if (std::uint64_t{start.address} + record.offset + record_length(record) > address_space_end) {
      if (past++ == 0) first_past = record.offset;
    }
  }
  if (past > 0) {
    found.warning(
        first_past,
        fill_in(info_msg::past_address_space, number(start.address_of(first_past)),
                number(address_space_end - 1), counted(info_msg::records_do, past).c_str()));
  }
}

}  // namespace brenlo::info
