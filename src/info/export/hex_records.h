#pragma once
// The two text formats EPROM programmers read besides binary, written a
// line at a time, 32 data bytes a line, upper-case hex digits:
//
// Intel HEX (32-bit):  ":" count(1) address(2) type(1) data(count) sum(1)
//   type 00 data (the address's low 16 bits), 04 extended linear address
//   (the high 16 bits, before the first data line under them; no data line
//   crosses a 64 KiB boundary), 05 start linear address, 01 end of file.
//   sum: the two's complement of the sum of the line's bytes.
//
// Motorola S-records:  "S" type count(1) address(2, 3 or 4) data sum(1)
//   S0 header (address 0000, the data a name), S2 data with a 24-bit
//   address or S3 with a 32-bit one, S5 the count of data lines (S6 when
//   it needs 24 bits, none past that), and the end with the start address: S8 after S2
//   lines, S7 after S3. count: the bytes behind it; sum: the ones'
//   complement of the low byte of their sum.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/whole_output.h"

namespace brenlo::info {

enum class hex_format { ihex, srec };

// "ihex" or "srec"; none for any other word.
std::optional<hex_format> hex_format_named(const std::string& word);

// The S-record that counts so many data lines: S5 for 16 bits, S6 for 24;
// none past that (the count is optional, and one cut to its low bits would
// be wrong).
char srec_count_type(std::uint64_t lines);

class hex_writer {
 public:
  // Writes to out, which stays the caller's (and says why a line could not
  // be written). With srec, wide says whether an address needs 32 bits
  // (S3), else 24 (S2); name goes in the header.
  hex_writer(whole_output& out, hex_format format, bool wide, const std::string& name);

  // Bytes at ascending addresses, in any pieces.
  void data(std::uint64_t address, const unsigned char* bytes, std::size_t count);
  // The last data line, then the end (with the start address, if any).
  void finish(std::optional<std::uint32_t> start);
  // Whether every line was written.
  bool failed() const { return failed_; }

 private:
  void flush_line();
  // One line of the given fields, its checksum added.
  void emit(char type, const unsigned char* fields, std::size_t count);

  whole_output& out_;
  hex_format format_;
  bool wide_;
  bool failed_ = false;
  std::uint64_t line_address_ = 0;  // of the first byte in line_
  unsigned char line_[32] = {};
  std::size_t used_ = 0;
  std::uint32_t high_ = 0;  // Intel HEX: the extended address in force
  bool high_said_ = false;
  std::uint64_t lines_ = 0;  // S-records: the data lines written
};

}  // namespace brenlo::info
