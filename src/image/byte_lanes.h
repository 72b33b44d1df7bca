#pragma once
// The record's two byte lanes (their layout: brenlo/byte_lanes.h) appended
// to the lane files.

#include <cstddef>
#include <vector>

#include "image/output_set.h"

namespace brenlo {

// Splits records into the two lanes; each lane of a record goes out in one
// block write, from buffers made at the first record.
class lane_splitter {
 public:
  // Appends the even bytes of the record to the upper lane, then its odd
  // bytes to the lower lane. length is even. false after a failed write,
  // which has been said.
  [[nodiscard]] bool write(output_set& outputs, const unsigned char* record, std::size_t length);

 private:
  std::vector<unsigned char> upper_;
  std::vector<unsigned char> lower_;
};

}  // namespace brenlo
