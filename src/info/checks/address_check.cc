#include "checks/address_check.h"

#include "brenlo/bus.h"
#include "brenlo/program_format.h"
#include "brenlo/run_settings.h"
#include "checks/check_messages.h"
#include "walk/fill_in.h"

namespace brenlo::info {

address_check::address_check(std::optional<std::uint32_t> given, fault_sink& faults)
    : faults_(faults), start_(given.value_or(default_image_address)) {
  if (given) source_ = start_source::given;
}

void address_check::expect(const header_scan& scan) {
  if (known() || !scan.complete) return;
  if (scan.start) {
    start_ = *scan.start;
    source_ = start_source::program;
    program_ = scan.program;
  } else {
    source_ = start_source::assumed;
  }
}

void address_check::record_ended(const record_info& record) {
  const std::uint64_t end = record.offset + record_length(record);
  if (record.is_program) {
    if (!first_text_) first_text_ = record.program.text_base;
    const std::uint32_t made_for = start_for_text_base(record.program.text_base, record.offset);
    if (!known()) {
      start_ = made_for;
      source_ = start_source::program;
      program_ = record.name;
      place_waiting();
    } else if (made_for != start_) {
      const std::uint32_t expected = text_base_at(start_, record.offset);
      if (source() != start_source::program) {
        faults_.fault(record.offset,
                      fill_in(info_msg::text_base, number(record.program.text_base),
                              number(record_text_offset), number(expected), number(made_for)));
      } else {
        faults_.fault(record.offset,
                      fill_in(info_msg::programs_disagree, number(record.program.text_base),
                              number(made_for), program_.c_str(), number(start_)));
      }
    }
  }
  if (!known() && end > start_wait_limit) {
    // A stream cannot be scanned ahead: rather than hold every record
    // until a program comes, the start is assumed, and said to be.
    source_ = start_source::assumed;
    faults_.warning(record.offset, fill_in(info_msg::start_assumed_early, number(start_wait_limit),
                                           number(start_)));
    place_waiting();
  }
  if (known()) {
    check_reach(record.offset, end);
  } else {
    unplaced_.emplace_back(record.offset, end);
  }
}

void address_check::finish() {
  if (!known()) source_ = start_source::assumed;
  place_waiting();
  if (records_past_ > 0) {
    faults_.warning(first_past_, fill_in(info_msg::past_address_space,
                                         number(start_ + static_cast<std::uint32_t>(first_past_)),
                                         number(address_space_end - 1), number(records_past_)));
  }
}

// The start is known now: the records seen before it are placed.
void address_check::place_waiting() {
  for (const auto& [offset, end] : unplaced_) check_reach(offset, end);
  unplaced_.clear();
}

// Counted without wrapping: an address that wrapped lies past the end too.
void address_check::check_reach(std::uint64_t offset, std::uint64_t end) {
  if (std::uint64_t{start_} + end <= address_space_end) return;
  if (records_past_ == 0) first_past_ = offset;
  ++records_past_;
}

}  // namespace brenlo::info
