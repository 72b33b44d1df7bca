#pragma once
// An input of brenlo-info read front to back in blocks, with what an EPROM
// programmer shows of it: its size, the 16-bit sum of its bytes and its
// CRC-32.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace brenlo::info {

struct input_sums {
  std::uint64_t bytes = 0;
  std::uint16_t sum16 = 0;
  std::uint32_t crc32 = 0;
};

class input_file {
 public:
  explicit input_file(std::string path);
  ~input_file();
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  bool is_open() const { return file_ != nullptr; }
  // Up to count bytes; fewer only at the end or after a read error.
  std::size_t read(unsigned char* into, std::size_t count);
  // Reads what is left, for the sums.
  void read_to_end();
  bool failed() const { return failed_; }
  const std::string& path() const { return path_; }
  const input_sums& sums() const { return sums_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  input_sums sums_;
};

// The sums of bytes following those already summed.
void add_to_sums(input_sums& sums, const unsigned char* bytes, std::size_t count);

}  // namespace brenlo::info
