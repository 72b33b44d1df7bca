#include "diagnosis/image_lanes.h"

#include <algorithm>
#include <cstring>

#include "brenlo/byte_lanes.h"
#include "walk/erased.h"
#include "walk/input_file.h"

namespace brenlo::info {

namespace {

constexpr std::size_t block_size = read_block_size;

}  // namespace

bool read_image_lanes(const input_file& image, std::uint64_t extent, image_lanes& lanes) {
  const std::unique_ptr<input_file> again = image.again();
  input_file& file = *again;
  if (!file.open()) return false;
  lanes.even.resize(static_cast<std::size_t>(lane_offset(extent)));
  lanes.odd.resize(static_cast<std::size_t>(lane_offset(extent)));
  std::vector<unsigned char> block(block_size);
  for (std::uint64_t k = 0; k < lane_offset(extent);) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(block.size() / 2, lane_offset(extent) - k));
    if (file.read(block.data(), 2 * want) != 2 * want) return false;
    split_lanes(block.data(), want, lanes.even.data() + k, lanes.odd.data() + k);
    k += want;
  }
  return true;
}

}  // namespace brenlo::info
