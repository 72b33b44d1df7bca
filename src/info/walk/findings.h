#pragma once
// What the walk and the checks find wrong with an image: faults (the image
// is not sound, status 1) and warnings, each at the image offset it
// concerns. The listing prints each one before the line of the record it
// belongs to, or behind every record; those of one record in the order
// they were found.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace brenlo::info {

// Belongs to no record: printed behind them all.
inline constexpr std::size_t behind_records = std::numeric_limits<std::size_t>::max();

struct finding {
  std::uint64_t offset = 0;
  std::string what;
  bool fault = true;
  std::size_t record = behind_records;  // the record it is printed before
};

class findings {
 public:
  void fault(std::uint64_t offset, std::string what, std::size_t record = behind_records) {
    list_.push_back({offset, std::move(what), true, record});
    ++faults_;
  }
  void warning(std::uint64_t offset, std::string what, std::size_t record = behind_records) {
    list_.push_back({offset, std::move(what), false, record});
  }
  bool any_fault() const { return faults_ > 0; }

  // In the order they are printed.
  const std::vector<finding>& in_order() {
    std::stable_sort(list_.begin(), list_.end(),
                     [](const finding& a, const finding& b) { return a.record < b.record; });
    return list_;
  }

 private:
  std::vector<finding> list_;
  std::size_t faults_ = 0;
};

}  // namespace brenlo::info
