#include "info/input_file.h"

#include <zlib.h>

#include <utility>

namespace brenlo::info {

// Performance-critical: this runs over every byte of every input.
void add_to_sums(input_sums& sums, const unsigned char* bytes, std::size_t count) {
  std::uint32_t sum = sums.sum16;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  sums.sum16 = static_cast<std::uint16_t>(sum);
  // zlib takes at most 4 GiB - 1 at a time; blocks are far smaller.
  sums.crc32 = static_cast<std::uint32_t>(::crc32(sums.crc32, bytes, static_cast<uInt>(count)));
  sums.bytes += count;
}

input_file::input_file(std::string path) : path_(std::move(path)) {
  file_ = std::fopen(path_.c_str(), "rb");
}

input_file::~input_file() {
  if (file_ != nullptr) std::fclose(file_);
}

std::size_t input_file::read(unsigned char* into, std::size_t count) {
  if (file_ == nullptr) return 0;
  std::size_t got = 0;
  while (got < count) {
    const std::size_t n = std::fread(into + got, 1, count - got, file_);
    if (n == 0) {
      if (std::ferror(file_) != 0) failed_ = true;
      break;
    }
    got += n;
  }
  add_to_sums(sums_, into, got);
  return got;
}

void input_file::read_to_end() {
  unsigned char block[16384];
  while (read(block, sizeof block) == sizeof block) {
  }
}

}  // namespace brenlo::info
