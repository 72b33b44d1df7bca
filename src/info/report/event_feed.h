#pragma once
// The walk's records, and the faults and warnings of the walk and of every
// check, handed to the printer in the order they happen.

#include <cstdint>
#include <string>
#include <vector>

#include "checks/address_check.h"
#include "report/printer.h"
#include "report/summary.h"
#include "walk/fault_sink.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// Hands the walk's records, faults and warnings to a printer with their
// addresses. Until the start address is known (read off the first converted
// program), the events wait here in their order, so that a printer sees
// each record once, at its final address. A printer that prints no address
// (only the fault lines) need not wait: then hold is false.
class event_feed : public walk_listener, public fault_sink {
 public:
  event_feed(printer& out, const address_check& addresses, bool hold)
      : out_(out), addresses_(addresses), hold_(hold) {}

  void record_ended(const record_info& record) override;
  void fault(std::uint64_t offset, const std::string& what) override;
  void warning(std::uint64_t offset, const std::string& what) override;
  // Whatever still waits, then the summary.
  void finish(const summary& facts);

 private:
  enum class event_kind { record, fault, warning };
  struct event {
    event_kind kind;
    record_info info;
    std::uint64_t offset = 0;
    std::string what;
  };

  // Whether events go to the printer now (what waited has gone first).
  bool flowing();
  void print(const event& e);
  void take(const event& e);

  printer& out_;
  const address_check& addresses_;
  bool hold_;
  bool begun_ = false;
  std::vector<event> waiting_;
};

}  // namespace brenlo::info
