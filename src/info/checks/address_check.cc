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
  if (known()) return;
  if (scan.start) {
    start_ = *scan.start;
    source_ = start_source::program;
    program_ = scan.program;
    programs_ = scan.programs;
    agreeing_ = scan.agreeing;
  } else {
    source_ = start_source::assumed;
  }
}

void address_check::check_program(const program_start& p) {
  if (p.start == start_) return;
  const std::uint32_t expected = text_base_at(start_, p.offset);
  if (source() != start_source::program) {
    faults_.fault(p.offset, fill_in(info_msg::text_base, number(p.text_base),
                                    number(record_text_offset), number(expected), number(p.start)));
  } else if (agreeing_ > 1) {
    faults_.fault(p.offset,
                  fill_in(info_msg::programs_disagree_most, number(p.text_base), number(p.start),
                          number(agreeing_), number(programs_), number(start_), program_.c_str()));
  } else {
    faults_.fault(p.offset, fill_in(info_msg::programs_disagree, number(p.text_base),
                                    number(p.start), program_.c_str(), number(start_)));
  }
}

void address_check::record_ended(const record_info& record) {
  // Without a scan (none was made), no program gave the start.
  if (!known()) source_ = start_source::assumed;
  if (record.is_program) {
    if (!first_text_) first_text_ = record.program.text_base;
    check_program({record.offset, record.program.text_base,
                   start_for_text_base(record.program.text_base, record.offset)});
  }
  check_reach(record.offset, record.offset + record_length(record));
}

void address_check::finish() {
  if (!known()) source_ = start_source::assumed;
  if (records_past_ > 0) {
    faults_.warning(first_past_, fill_in(info_msg::past_address_space,
                                         number(start_ + static_cast<std::uint32_t>(first_past_)),
                                         number(address_space_end - 1),
                                         counted(info_msg::records_do, records_past_).c_str()));
  }
}

// Counted without wrapping: an address that wrapped lies past the end too.
void address_check::check_reach(std::uint64_t offset, std::uint64_t end) {
  if (std::uint64_t{start_} + end <= address_space_end) return;
  if (records_past_ == 0) first_past_ = offset;
  ++records_past_;
}

}  // namespace brenlo::info
