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

void image_keeper::image_bytes(std::uint64_t offset, const unsigned char* bytes,
                               std::size_t count) {
  if (offset >= limit_ || offset >= 2 * max_held_bytes) return;
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, limit_ - offset));
  if (count == 0) return;
  if (lane_of_offset(offset) == lane::lower) {
    odd_.push_back(*bytes++);
    --count;
  }
  const std::size_t pairs = count / 2;
  const std::size_t even_at = even_.size(), odd_at = odd_.size();
  even_.resize(even_at + pairs);
  odd_.resize(odd_at + pairs);
  split_lanes(bytes, pairs, even_.data() + even_at, odd_.data() + odd_at);
  if (count % 2 != 0) even_.push_back(bytes[count - 1]);
}

image_lanes image_keeper::take(std::uint64_t extent) {
  image_lanes lanes;
  const auto length = static_cast<std::size_t>(lane_offset(extent));
  lanes.even.resize(length);
  lanes.odd.resize(length);
  // The walk hands on every byte it is fed, and the extent lies within
  // them: each lane holds its length, unless the keeping stopped first.
  const auto copy = [length](lane_bytes& to, const std::vector<unsigned char>& from) {
    const std::size_t kept = std::min(length, from.size());
    std::memcpy(to.data(), from.data(), kept);
    std::memset(to.data() + kept, erased_byte, length - kept);
  };
  copy(lanes.even, even_);
  copy(lanes.odd, odd_);
  return lanes;
}

bool read_image_lanes(const std::string& path, std::uint64_t extent, image_lanes& lanes) {
  input_file file(path, false);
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
