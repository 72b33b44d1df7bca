#pragma once
// What brenlo-info prints of a walk: the listing (text or JSON), the fault
// and warning lines, the summary. A printer only prints; the checks are
// listeners of their own and reach it through the fault sink.

#include <cstdint>
#include <string>

#include "report/summary.h"
#include "walk/record_info.h"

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

}  // namespace brenlo::info
