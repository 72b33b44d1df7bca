#pragma once
// Where the walk and every check say what is wrong: a fault (the image is
// not sound, status 1) or a warning, each at the image offset it concerns.

#include <cstdint>
#include <string>

namespace brenlo::info {

class fault_sink {
 public:
  virtual ~fault_sink() = default;
  virtual void fault(std::uint64_t offset, const std::string& what) = 0;
  virtual void warning(std::uint64_t offset, const std::string& what) = 0;
};

// Counts the faults on their way to another sink, for the run's status.
class fault_counter : public fault_sink {
 public:
  explicit fault_counter(fault_sink& to) : to_(to) {}
  void fault(std::uint64_t offset, const std::string& what) override {
    ++faults_;
    to_.fault(offset, what);
  }
  void warning(std::uint64_t offset, const std::string& what) override {
    to_.warning(offset, what);
  }
  bool found_faults() const { return faults_ > 0; }

 private:
  fault_sink& to_;
  unsigned long long faults_ = 0;
};

}  // namespace brenlo::info
