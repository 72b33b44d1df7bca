#pragma once

#include <vector>

#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// The walk's records, kept for what needs them after the walk (the
// diagnosis, the address lookup).
class record_index : public walk_listener {
 public:
  void record_ended(const record_info& record) override { records_.push_back(record); }
  const std::vector<record_info>& records() const { return records_; }

 private:
  std::vector<record_info> records_;
};

}  // namespace brenlo::info
