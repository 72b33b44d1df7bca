#pragma once

#include <cstdint>
#include <vector>

#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// Where the walk's records lie in the image: all that is kept of each for
// the diagnosis, its offset, 8 bytes, so that an image of millions of
// records is indexed in little memory. The walk's records follow each
// other with no gap, so each ends where the next begins, the last at the
// end of the last (the names are read off the image itself).
class record_index : public walk_listener {
 public:
  void record_ended(const record_info& record) override {
    offsets_.push_back(record.offset);
    end_ = record.offset + record_length(record);
  }
  std::size_t size() const { return offsets_.size(); }
  bool empty() const { return offsets_.empty(); }
  std::uint64_t offset(std::size_t i) const { return offsets_[i]; }
  std::uint64_t end(std::size_t i) const {
    return i + 1 < offsets_.size() ? offsets_[i + 1] : end_;
  }

 private:
  std::vector<std::uint64_t> offsets_;
  std::uint64_t end_ = 0;
};

}  // namespace brenlo::info
