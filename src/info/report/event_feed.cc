/*
 * Forwards records, faults, warnings and the summary to a printer, first printing its head, with
 * the start address, exactly once.
 */
#include "report/event_feed.h"

namespace brenlo::info {

void event_feed::begin() {
  if (begun_) return;
  out_.begin(addresses_.start());
  begun_ = true;
}

void event_feed::record_ended(const record_info& record) {
  begin();
  // A record's address is the start plus its offset cast to 32 bits.
  out_.record(record, addresses_.start() + static_cast<std::uint32_t>(record.offset));
}

void event_feed::fault(std::uint64_t offset, const std::string& what) {
  begin();
  out_.fault(offset, what);
}

void event_feed::warning(std::uint64_t offset, const std::string& what) {
  begin();
  out_.warning(offset, what);
}

void event_feed::finish(const summary& facts) {
  begin();
  out_.finish(facts);
}

}  // namespace brenlo::info
