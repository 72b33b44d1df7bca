#pragma once

#include <cstddef>
#include <vector>

#include "brenlo/record_header.h"

namespace brenlo {

inline constexpr std::size_t image_buffer_size = record_header_size + record_body_limit;

// The one buffer every record is built in: its 32-byte header, then the
// data area. It lives as long as the run's record writer, one for the whole
// run: zero at start and never cleared, so residue of earlier records shows
// in later name fields and pad bytes, as the device's images have always
// had it, and a record is always the first 32 + even(size) bytes.
class image_buffer {
 public:
  image_buffer() : bytes_(image_buffer_size) {}

  unsigned char* record() { return bytes_.data(); }
  unsigned char* data_area() { return bytes_.data() + record_header_size; }

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace brenlo
