#include "walk/input_file.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/dir_search.h"
#include "walk/erased.h"

namespace brenlo::info {

namespace {

// Enough to tell a readable file from a folder or a file without access.
constexpr std::size_t first_block = read_block_size / 4;

}  // namespace

// Performance-critical: this runs over every byte of every input.
void add_to_sums(input_sums& sums, const unsigned char* bytes, std::size_t count) {
  std::uint32_t sum = sums.sum16;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  sums.sum16 = static_cast<std::uint16_t>(sum);
  // zlib takes at most 4 GiB - 1 at a time; blocks are far smaller.
  sums.crc32 = static_cast<std::uint32_t>(::crc32(sums.crc32, bytes, static_cast<uInt>(count)));
  sums.bytes += count;
}

input_file::input_file(std::string path, bool summed) : path_(std::move(path)), summed_(summed) {}

input_file::~input_file() {
  if (file_ != nullptr && file_ != stdin) std::fclose(file_);
}

std::unique_ptr<input_file> input_file::again() const {
  auto second = std::make_unique<input_file>(path_, false);
  second->limit_to(limit_);
  if (keep_ && stream_) {
    second->memory_ = &kept_;
    second->held_too_much_ = held_too_much_;
  }
  return second;
}

bool input_file::open() {
  if (memory_ != nullptr) {
    if (held_too_much_) {
      failed_ = true;
      error_ = EFBIG;
    }
    return !failed_;
  }
  stream_ = path_ == standard_input_path || kind_of(path_.c_str()) == path_kind::other;
  if (limit_only_a_stream_ && !stream_) limit_ = ~std::uint64_t{0};
  errno = 0;
  if (path_ == standard_input_path) {
    file_ = stdin;
    read_as_bytes(file_);
  } else {
    file_ = std::fopen(path_.c_str(), "rb");
  }
  if (file_ == nullptr) {
    failed_ = true;
    error_ = errno;
    return false;
  }
  reach_ = limit_;
  std::error_code error;
  if (!stream_) reach_ = std::min<std::uint64_t>(limit_, std::filesystem::file_size(path_, error));
  // A folder opens on POSIX systems; its first read fails.
  first_.resize(first_block);
  first_.resize(read_file(first_.data(), first_.size()));
  return !failed_;
}

std::size_t input_file::read_file(unsigned char* into, std::size_t count) {
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, limit_ - taken_));
  if (memory_ != nullptr) {
    const std::size_t got = std::min<std::size_t>(count, memory_->size() - taken_);
    std::memcpy(into, memory_->data() + taken_, got);
    taken_ += got;
    return got;
  }
  if (file_ == nullptr) return 0;
  std::size_t got = 0;
  while (got < count && !failed_) {
    errno = 0;
    const std::size_t n = std::fread(into + got, 1, count - got, file_);
    if (n == 0) {
      if (std::ferror(file_) != 0) {
        failed_ = true;
        error_ = errno;
      }
      break;
    }
    got += n;
  }
  if (keep_ && stream_) keep_read(into, got);
  taken_ += got;
  return got;
}

void input_file::keep_read(const unsigned char* bytes, std::size_t count) {
  auto room = static_cast<std::size_t>(
      std::min<std::uint64_t>(count, keep_limit_ - std::min<std::uint64_t>(keep_limit_, taken_)));
  if (kept_.size() + room > max_held_bytes) {
    held_too_much_ = true;
    room = 0;
  }
  kept_.insert(kept_.end(), bytes, bytes + room);
  for (std::size_t i = room; i < count; ++i) {
    if (reads_erased(bytes[i], fill_)) continue;
    if (dropped_not_erased_ == 0) first_dropped_not_erased_ = taken_ + i;
    ++dropped_not_erased_;
  }
}

std::size_t input_file::read(unsigned char* into, std::size_t count) {
  std::size_t got = std::min(count, first_.size() - first_at_);
  if (got > 0) std::memcpy(into, first_.data() + first_at_, got);
  first_at_ += got;
  if (got < count) got += read_file(into + got, count - got);
  if (summed_) add_to_sums(sums_, into, got);
  return got;
}

std::string input_file::reason() const {
  return error_ != 0 ? std::strerror(error_) : "the system gave no reason";
}

void input_file::read_to_end() {
  unsigned char block[read_block_size / 4];
  while (read(block, sizeof block) == sizeof block) {
  }
}

}  // namespace brenlo::info
