#pragma once
// One record as the walk found it, handed to every listener.

#include <cstddef>
#include <cstdint>

#include "brenlo/record_header.h"

namespace brenlo::info {

// The fields of a converted program's 36-byte header.
struct program_info {
  std::uint32_t text_base = 0, text_length = 0;
  std::uint32_t data_base = 0, data_length = 0;
  std::uint32_t bss_base = 0, bss_length = 0;
};

struct record_info {
  std::uint64_t index = 0;               // the record's place among the records, from 0
  std::uint64_t offset = 0;              // image offset of the record header
  char name[record_name_size + 1] = {};  // up to the field's NUL; always terminated
  std::uint32_t time = 0;                // the field as stored; FF FF FF FF: none
  std::uint32_t size = 0;                // body size
  bool is_program = false;               // a program's name, its body begins 60 1B
  bool faulty = false;                   // the walk found a fault in this record
  bool resynced = false;                 // found behind damage, not where the last one ended
  program_info program;                  // complete in record_ended
};

// The length of the record in the image: header, body, pad byte.
inline std::uint64_t record_length(const record_info& record) {
  return brenlo::record_length(record.size);
}

}  // namespace brenlo::info
