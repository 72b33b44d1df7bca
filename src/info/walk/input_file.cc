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

input_file::input_file(std::string name, std::vector<std::unique_ptr<input_file>> reads,
                       bool summed)
    : path_(std::move(name)), summed_(summed), reads_(std::move(reads)) {
  votes_.reads = reads_.size();
}

input_file::~input_file() {
  if (file_ != nullptr && file_ != stdin) std::fclose(file_);
}

std::unique_ptr<input_file> input_file::again() const {
  if (!reads_.empty()) {
    std::vector<std::unique_ptr<input_file>> again_reads;
    for (const auto& r : reads_) again_reads.push_back(r->again());
    return std::make_unique<input_file>(path_, std::move(again_reads), false);
  }
  auto second = std::make_unique<input_file>(path_, false);
  second->limit_to(limit_);
  if (keep_ && stream_) {
    second->memory_ = &kept_;
    second->held_too_much_ = held_too_much_;
  }
  return second;
}

bool input_file::open() {
  if (!reads_.empty()) {
    reach_ = 0;
    for (const auto& r : reads_) {
      r->limit_to(limit_, limit_only_a_stream_);
      r->keep(keep_);
      r->count_as_erased(fill_);
      if (!r->open()) {
        failed_ = true;
        error_ = r->error_;
        return false;
      }
      stream_ = stream_ || r->stream();
      reach_ = std::max(reach_, r->reach());
    }
    return true;
  }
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
  if (!stream_) {
    // A size that cannot be told is a file that cannot be read: the run
    // would answer from a guess of it.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    if (error && kind_of(path_.c_str()) == path_kind::file) {
      failed_ = true;
      // An errno where the library gives one (POSIX), else a read error.
      error_ = error.category() == std::generic_category() ? error.value() : EIO;
      return false;
    }
    if (!error) reach_ = std::min<std::uint64_t>(limit_, size);
  }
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

// Each bit as most reads have it; a byte where they disagree is unstable,
// a bit where as many reads have 0 as have 1 ties. The reads of one chip
// are as long as each other; a byte that only some of them hold is voted
// on by those.
std::size_t input_file::read_voted(unsigned char* into, std::size_t count) {
  const std::size_t n = reads_.size();
  read_bytes_.resize(n);
  std::vector<std::size_t> got(n);
  std::size_t most = 0;
  for (std::size_t i = 0; i < n; ++i) {
    read_bytes_[i].resize(count);
    got[i] = reads_[i]->read(read_bytes_[i].data(), count);
    most = std::max(most, got[i]);
    if (reads_[i]->failed()) {
      failed_ = true;
      error_ = reads_[i]->error_;
    }
  }
  for (const auto& r : reads_) {
    held_too_much_ = held_too_much_ || r->held_too_much();
    if (r->dropped_not_erased() > dropped_not_erased_) {
      dropped_not_erased_ = r->dropped_not_erased();
      first_dropped_not_erased_ = r->first_dropped_not_erased();
    }
  }
  ties_.assign(most, 0);
  any_tie_ = false;
  const auto vote = [&](std::size_t at) {
    std::size_t ones[8] = {};
    std::size_t voters = 0;
    unsigned any = 0, all = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
      if (got[i] <= at) continue;
      const unsigned b = read_bytes_[i][at];
      ++voters;
      any |= b;
      all &= b;
      for (unsigned bit = 0; bit < 8; ++bit) ones[bit] += (b >> bit) & 1u;
    }
    unsigned voted = 0, tied = 0;
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (2 * ones[bit] > voters) voted |= 1u << bit;
      if (2 * ones[bit] == voters) tied |= 1u << bit;
    }
    // A tied bit reads as the first read's that holds the byte.
    for (std::size_t i = 0; i < n && tied != 0; ++i) {
      if (got[i] > at) {
        voted |= read_bytes_[i][at] & tied;
        break;
      }
    }
    into[at] = static_cast<unsigned char>(voted);
    const unsigned disagree = any & ~all;
    const std::uint64_t offset = taken_ + at;
    if (disagree != 0) {
      if (votes_.unstable_bytes++ == 0) votes_.unstable_first = offset;
      votes_.unstable_bits |= disagree;
      if (!unstable_bins_.empty()) {
        ++unstable_bins_[static_cast<std::size_t>(
            std::min<std::uint64_t>(offset / unstable_bin_bytes_, unstable_bins_.size() - 1))];
      }
    }
    if (tied != 0) {
      if (votes_.tied_bytes++ == 0) votes_.tied_first = offset;
      ties_[at] = static_cast<unsigned char>(tied);
      any_tie_ = true;
    }
  };
  // Performance-critical: reads that agree (the common case) are copied
  // eight bytes at a time; only where they disagree is each bit counted.
  const std::size_t whole =
      std::all_of(got.begin(), got.end(), [most](std::size_t g) { return g == most; }) ? most : 0;
  std::size_t j = 0;
  for (; j + 8 <= whole; j += 8) {
    std::uint64_t first = 0, other = 0;
    std::memcpy(&first, read_bytes_[0].data() + j, 8);
    bool same = true;
    for (std::size_t i = 1; i < n && same; ++i) {
      std::memcpy(&other, read_bytes_[i].data() + j, 8);
      same = other == first;
    }
    if (same) {
      std::memcpy(into + j, &first, 8);
    } else {
      for (std::size_t k = 0; k < 8; ++k) vote(j + k);
    }
  }
  for (; j < most; ++j) vote(j);
  taken_ += most;
  if (summed_) add_to_sums(sums_, into, most);
  return most;
}

std::size_t input_file::read(unsigned char* into, std::size_t count) {
  if (!reads_.empty()) return read_voted(into, count);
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
