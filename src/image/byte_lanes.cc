#include "image/byte_lanes.h"

#include "image/image_buffer.h"

namespace brenlo {

bool lane_splitter::write(output_set& outputs, const unsigned char* record, std::size_t length) {
  // One lane of the longest record.
  constexpr std::size_t lane_size = image_buffer_size / 2;
  if (upper_.empty()) {
    upper_.resize(lane_size);
    lower_.resize(lane_size);
  }
  const std::size_t half = length / 2;
  unsigned char* upper = upper_.data();
  unsigned char* lower = lower_.data();
  for (std::size_t k = 0; k < half; ++k) {
    upper[k] = record[2 * k];
    lower[k] = record[2 * k + 1];
  }
  return outputs.write(output_file::upper_lane, upper, half) &&
         outputs.write(output_file::lower_lane, lower, half);
}

}  // namespace brenlo
