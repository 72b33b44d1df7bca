#pragma once
// Intel HEX and S-records written the plain way, line by line, for the
// tests of their reader: an encoder of the tests' own, not the export's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "support/scratch_folder.h"

namespace brenlo::test {

// One Intel HEX line: count, address (its low 16 bits), type, data and the
// sum, all right.
std::string intel_line(unsigned type, unsigned address, const bytes& data);
std::string intel_end();

// One S-record: type, count, an address of so many bytes, data and the sum.
std::string srec_line(char type, std::uint64_t address, std::size_t address_bytes,
                      const bytes& data);

// How a whole text is written.
struct text_layout {
  std::size_t line_bytes = 16;
  // Lines of erased bytes (FF) left out, as programmers' tools save a read.
  bool skip_erased = false;
  std::optional<std::uint32_t> start;  // a start record
};

// The bytes at address as Intel HEX (extended linear addresses) or as
// S-records (S3 data, an S5 count where it fits, the end with the start).
std::string as_intel_hex(const bytes& data, std::uint32_t address, const text_layout& layout = {});
std::string as_s_records(const bytes& data, std::uint32_t address, const text_layout& layout = {});

}  // namespace brenlo::test
