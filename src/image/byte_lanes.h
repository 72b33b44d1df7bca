#pragma once
// Two 8-bit EPROMs on the device's 16-bit big-endian bus: the upper chip
// holds the bytes at even image offsets, the lower chip those at odd ones.
//
//   image      b0 b1 b2 b3 b4 b5 ...
//   upr_file   b0    b2    b4    ...   (D15-D8)
//   lwr_file      b1    b3    b5 ...   (D7-D0)
//
// Every record has an even length and starts at an even image offset, so a
// record splits on its own: byte k of its upper half is its byte 2k.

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
