/*
 * Splits each record into its even and odd bytes and appends them to the upper and lower lane
 * files.
 */
#include "image/byte_lanes.h"

#include "brenlo/byte_lanes.h"
#include "image/image_buffer.h"

namespace brenlo {

bool lane_splitter::write(output_set& outputs, const unsigned char* record, std::size_t length) {
  // One lane of the longest record.
  constexpr std::size_t lane_size = image_buffer_size / 2;
  // Buffers are sized once, for the largest record, so no later record needs them to grow.
  if (upper_.empty()) {
    upper_.resize(lane_size);
    lower_.resize(lane_size);
  }
  // With an odd length, the last byte would go to neither lane.
  const std::size_t half = length / 2;
  split_lanes(record, half, upper_.data(), lower_.data());
  // The && skips the lower lane once the upper write has failed.
  return outputs.write(output_file::upper_lane, upper_.data(), half) &&
         outputs.write(output_file::lower_lane, lower_.data(), half);
}

}  // namespace brenlo
