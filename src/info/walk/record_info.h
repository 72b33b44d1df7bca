#pragma once
// One record as the walk found it.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "brenlo/program_format.h"
#include "brenlo/record_header.h"

namespace brenlo::info {

struct record_info {
  std::uint64_t offset = 0;              // image offset of the record header
  char name[record_name_size + 1] = {};  // up to the field's NUL; always terminated
  bool is_program = false;               // a converted program (kind_of_record)
  bool faulty = false;                   // the walk found a fault in this record
  bool resynced = false;                 // found behind damage, not where the last one ended
  std::uint32_t time = 0;                // the field as stored; FF FF FF FF: none
  std::uint32_t size = 0;                // body size
  converted_fields program;              // a converted program's header fields
};

// The length of the record in the image: header, body, pad byte.
inline std::uint64_t record_length(const record_info& record) {
  return brenlo::record_length(record.size);
}

// What a converted program's body holds of its text and its stored data:
// the lengths its header gives, cut where the body ends (a header that
// gives more is a fault of the record, said by the walk). Nothing behind
// the body is taken for either; bytes of the body behind both belong to
// neither.
struct stored_parts {
  std::uint32_t text = 0, data = 0;
};
inline stored_parts stored_parts_of(const record_info& record) {
  if (!record.is_program) return {};
  // A program's body holds its whole 36-byte header.
  const std::uint32_t body = record.size - static_cast<std::uint32_t>(converted_header_size);
  stored_parts parts;
  parts.text = std::min(record.program.lengths.text, body);
  parts.data = std::min(record.program.lengths.data, body - parts.text);
  return parts;
}

}  // namespace brenlo::info
