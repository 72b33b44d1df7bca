/*
 * Rebuilds a record's whole description on demand from the offset and two flags kept for it,
 * decoding its header and, for a program, its converted header straight from the held bytes.
 * end_of and name_of read only the field they need, and record_at uses end_of to binary-search the
 * records by where they end.
 */
#include "walk/record_list.h"

#include <algorithm>
#include <cstring>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"

namespace brenlo::info {

// Each call decodes the header again; the program fields are filled only when kind_of_record
// judges the body a program.
record_info record_list::operator[](std::size_t i) const {
  const entry& kept = entries_[i];
  record_info record;
  record.offset = kept.offset;
  record.faulty = kept.faulty;
  record.resynced = kept.resynced;
  const record_fields fields = decode_record_header(bytes_.data() + kept.offset);
  std::memcpy(record.name, fields.name, sizeof record.name);
  record.time = fields.time;
  record.size = fields.size;
  const unsigned char* body = bytes_.data() + kept.offset + record_header_size;
  record.is_program = kind_of_record(record.name, body, record.size) == record_kind::program;
  if (record.is_program) record.program = decode_converted_header(body);
  return record;
}

std::uint64_t record_list::end_of(std::size_t i) const {
  const std::uint64_t offset = entries_[i].offset;
  // The size field is read big-endian and record_length turns it into the whole record's length,
  // header and padding included.
  return offset + brenlo::record_length(get_be32(bytes_.data() + offset + record_size_offset));
}

std::string_view record_list::name_of(std::size_t i) const {
  const char* field = reinterpret_cast<const char*>(bytes_.data() + entries_[i].offset);
  return {field,
          static_cast<std::size_t>(std::find(field, field + record_name_size, '\0') - field)};
}

void record_list::push_back(const record_info& record) {
  entries_.push_back({static_cast<std::uint32_t>(record.offset), record.faulty, record.resynced});
}

std::size_t record_at(const record_list& records, std::uint64_t offset) {
  // The first record that ends behind the offset.
  std::size_t first = 0;
  // Finds the first record whose end lies past offset, so the ends must rise in order. With ends
  // 40, 80 and 120 and offset 80: half 1 ends at 80, so first becomes 2; record 2 ends at 120, so
  // the answer is 2.
  for (std::size_t count = records.size(); count > 0;) {
    const std::size_t half = count / 2;
    if (records.end_of(first + half) <= offset) {
      first += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  return first;
}

}  // namespace brenlo::info
