#pragma once
// What brenlo-info prints of a walk: the listing (text or JSON), the fault
// and warning lines, the summary. A printer only prints; the checks are
// listeners of their own and reach it through their faults.

#include <cstdint>
#include <string>
#include <vector>

#include "info/address_check.h"
#include "info/record_walk.h"
#include "info/summary.h"

namespace brenlo::info {

class printer {
 public:
  virtual ~printer() = default;
  // Before anything else, once the first record's address is known.
  virtual void begin(std::uint32_t start) = 0;
  virtual void record(const record_info& record, std::uint32_t address) = 0;
  virtual void fault(std::uint64_t offset, const std::string& what) = 0;
  virtual void warning(std::uint64_t offset, const std::string& what) = 0;
  virtual void finish(const summary& facts) = 0;
};

// Hands the walk's records, faults and warnings to a printer with their
// addresses. Until the start address is known (read off the first converted
// program), the events wait here in their order, so that a printer sees
// each record once, at its final address. A printer that prints no address
// (only the fault lines) need not wait: then hold is false.
class listing_feed : public walk_listener {
 public:
  listing_feed(printer& out, const address_check& addresses, bool hold)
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
