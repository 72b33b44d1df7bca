#pragma once
// An input of brenlo-info read front to back in blocks, with what an EPROM
// programmer shows of it: its size, the 16-bit sum of its bytes and its
// CRC-32. "-" is standard input, read as bytes.
//
// Opening reads the first block already, so that an input that cannot be
// read (missing, no access, a folder) is known before anything is printed.
//
// Several reads of one chip make one input: their bytes are read side by
// side and voted on bit by bit. A byte whose reads disagree is unstable;
// with an even number of reads a bit may tie, and a tie is told apart (its
// bit reads as the first read's, and ties() marks it), since it proves
// neither value.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "walk/erased.h"

namespace brenlo::info {

// What the reads of one chip disagree on, at lane offsets.
struct read_votes {
  std::size_t reads = 1;
  std::uint64_t unstable_bytes = 0;
  std::uint64_t unstable_first = 0;  // of the first unstable byte
  unsigned unstable_bits = 0;        // every bit that disagrees somewhere
  std::uint64_t tied_bytes = 0;      // bytes with a bit that ties
  std::uint64_t tied_first = 0;
};

struct input_sums {
  std::uint64_t bytes = 0;
  std::uint16_t sum16 = 0;
  std::uint32_t crc32 = 0;
};

inline constexpr char standard_input_path[] = "-";

// The most bytes of one input that a run holds in memory (a lane for the
// diagnosis, an input kept): what a 32-bit build can address with room to
// spare, so that no size is cut to its size_t. Past it, a run that would
// need more says so rather than answer from part of the bytes.
inline constexpr std::uint64_t max_held_bytes =
    std::min<std::uint64_t>(std::uint64_t{1} << 40, SIZE_MAX / 4);

// The block every input is read in: big enough for few system calls, small
// enough for the memory bound. Even, so that lanes come in pairs.
inline constexpr std::size_t read_block_size = 65536;

class input_file {
 public:
  // With summed false, the bytes read are not summed: for a file read a
  // second time, whose sums are known.
  explicit input_file(std::string path, bool summed = true);
  // The reads of one chip, voted on; named name.
  input_file(std::string name, std::vector<std::unique_ptr<input_file>> reads, bool summed);
  ~input_file();
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;

  // Reads no more than bytes of the file (--chip: one byte more than the
  // chips hold tells an input that is too large), so that an endless
  // stream ends. Before open; with only_a_stream, only where the input is
  // read from a stream (standard input, a FIFO, a device), since a file's
  // size is known.
  void limit_to(std::uint64_t bytes, bool only_a_stream = false) {
    limit_ = bytes;
    limit_only_a_stream_ = only_a_stream;
  }

  // A stream cannot be read a second time: with keep, a stream keeps the
  // bytes it reads (those past keep_at_most only tallied, below), so that
  // again() can read them. Before open; a file keeps nothing.
  void keep(bool keep) { keep_ = keep; }
  // The value a programmer pads a read with, erased too in the tally of
  // the bytes not kept.
  void count_as_erased(unsigned char fill) { fill_ = fill; }
  void keep_at_most(std::uint64_t bytes) {
    keep_limit_ = std::max(bytes, std::uint64_t{kept_.size()});
    for (const auto& r : reads_) r->keep_at_most(bytes);
  }
  // The bytes read past those kept that are not FF, and the offset in the
  // input of the first of them.
  std::uint64_t dropped_not_erased() const { return dropped_not_erased_; }
  std::uint64_t first_dropped_not_erased() const { return first_dropped_not_erased_; }
  // The input from its start again, unsummed: the file opened once more,
  // or a stream's kept bytes (then reading ends where they end).
  std::unique_ptr<input_file> again() const;
  // A stream that would have kept more than max_held_bytes: again() fails.
  bool held_too_much() const { return held_too_much_; }

  // Opens the file and reads its first block; false when either fails.
  bool open();
  // Up to count bytes; fewer only at the end or after a read error.
  std::size_t read(unsigned char* into, std::size_t count);
  // Several reads: what they disagree on so far, and for the bytes of the
  // last read, their bits that tie (none where ties() is null).
  const read_votes& votes() const { return votes_; }
  const unsigned char* ties() const { return any_tie_ ? ties_.data() : nullptr; }
  // Several reads: the unstable bytes also counted in bins of bin_bytes
  // offsets (for the picture, --svg); before reading.
  void count_unstable_in_bins(std::uint64_t bin_bytes, std::size_t bins) {
    unstable_bin_bytes_ = bin_bytes;
    unstable_bins_.assign(bins, 0);
  }
  const std::vector<std::uint64_t>& unstable_bins() const { return unstable_bins_; }
  // Reads what is left, for the sums.
  void read_to_end();
  // A read failed (or the file could not be opened): the bytes summed are
  // not all the file holds.
  bool failed() const { return failed_; }
  // Why, in the system's words.
  std::string reason() const;
  const std::string& path() const { return path_; }
  // Read from a stream, not from a file of a known size; set by open.
  bool stream() const { return stream_; }
  const input_sums& sums() const { return sums_; }
  // The most bytes it can give: a file's size when opened (within the
  // limit), a stream's limit.
  std::uint64_t reach() const { return reach_; }

 private:
  std::size_t read_file(unsigned char* into, std::size_t count);
  void keep_read(const unsigned char* bytes, std::size_t count);

  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  int error_ = 0;  // errno of the failure
  bool summed_;
  input_sums sums_;
  bool stream_ = false;
  std::uint64_t limit_ = ~std::uint64_t{0};
  bool limit_only_a_stream_ = false;
  std::uint64_t taken_ = 0;           // bytes read from the file
  std::vector<unsigned char> first_;  // the first block, not yet handed out
  std::size_t first_at_ = 0;
  std::uint64_t reach_ = ~std::uint64_t{0};
  bool keep_ = false;
  bool held_too_much_ = false;
  std::uint64_t keep_limit_ = ~std::uint64_t{0};
  std::vector<unsigned char> kept_;
  std::uint64_t dropped_not_erased_ = 0;
  std::uint64_t first_dropped_not_erased_ = 0;
  unsigned char fill_ = erased_byte;
  const std::vector<unsigned char>* memory_ = nullptr;  // again(): read from these
  // Several reads of one chip, and their bytes of the last read.
  std::size_t read_voted(unsigned char* into, std::size_t count);
  std::vector<std::unique_ptr<input_file>> reads_;
  std::vector<std::vector<unsigned char>> read_bytes_;
  std::vector<unsigned char> ties_;
  bool any_tie_ = false;
  read_votes votes_;
  std::uint64_t unstable_bin_bytes_ = 1;
  std::vector<std::uint64_t> unstable_bins_;
};

// The sums of bytes following those already summed.
void add_to_sums(input_sums& sums, const unsigned char* bytes, std::size_t count);

}  // namespace brenlo::info
