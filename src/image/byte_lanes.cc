#include "image/byte_lanes.h"

#include "image/image_buffer.h"
#include "image/output_set.h"

namespace brenlo {

namespace {

// One lane of the longest record; each lane goes out in one block write.
constexpr std::size_t lane_size = image_buffer_size / 2;
unsigned char upper_lane[lane_size];
unsigned char lower_lane[lane_size];

}  // namespace

void write_byte_lanes(const unsigned char* record, std::size_t length) {
  const std::size_t half = length / 2;
  for (std::size_t k = 0; k < half; ++k) {
    upper_lane[k] = record[2 * k];
    lower_lane[k] = record[2 * k + 1];
  }
  write_output(outputs.upr_file, upper_lane, half);
  write_output(outputs.lwr_file, lower_lane, half);
}

}  // namespace brenlo
