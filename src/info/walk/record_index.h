#pragma once

#include <cstdint>
#include <vector>

#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// Where a record lies in the image: all that is kept of each record for
// the diagnosis, 16 bytes, so that an image of millions of records is
// indexed in little memory (the names are read off the image itself).
struct record_extent {
  std::uint64_t offset = 0;  // image offset of the record header
  std::uint32_t size = 0;    // body size
};

inline std::uint64_t record_length(const record_extent& record) {
  return brenlo::record_length(record.size);
}

// The walk's records, kept for what needs them after the walk.
class record_index : public walk_listener {
 public:
  void record_ended(const record_info& record) override {
    records_.push_back({record.offset, record.size});
  }
  const std::vector<record_extent>& records() const { return records_; }

 private:
  std::vector<record_extent> records_;
};

}  // namespace brenlo::info
