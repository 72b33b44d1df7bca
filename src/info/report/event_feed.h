#pragma once
// The walk's records, and the faults and warnings of the walk and of every
// check, handed to the printer in the order they happen.

#include <cstdint>
#include <string>

#include "checks/address_check.h"
#include "report/printer.h"
#include "report/summary.h"
#include "walk/fault_sink.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// Hands the walk's records, faults and warnings to a printer with their
// addresses, as they happen: the start address is known before the walk.
class event_feed : public walk_listener, public fault_sink {
 public:
  event_feed(printer& out, const address_check& addresses) : out_(out), addresses_(addresses) {}

  void record_ended(const record_info& record) override;
  void fault(std::uint64_t offset, const std::string& what) override;
  void warning(std::uint64_t offset, const std::string& what) override;
  // The summary, behind everything else.
  void finish(const summary& facts);

 private:
  // The printer's head, once, before its first line.
  void begin();

  printer& out_;
  const address_check& addresses_;
  bool begun_ = false;
};

}  // namespace brenlo::info
