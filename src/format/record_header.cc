/*
 * Builds and reads the fixed header in front of each record: a NUL-terminated name at the start,
 * then a big-endian time and size, then a tag. decode_record_header copies the name without
 * relying on it to end. header_trouble_of then judges the decoded fields, checking the NUL first,
 * then emptiness, then size.
 */
#include "brenlo/record_header.h"

#include <cstring>

#include "brenlo/bytes.h"

namespace brenlo {

void encode_record_header(unsigned char* header, const char* name, std::uint32_t time,
                          std::uint32_t size) {
  // Copies the NUL as well; bytes of the field after it keep whatever was there before.
  std::memcpy(header, name, std::strlen(name) + 1);
  put_be32(header + record_time_offset, time);
  put_be32(header + record_size_offset, size);
  std::memcpy(header + record_tag_offset, record_tag, sizeof record_tag);
}

bool has_record_tag(const unsigned char* header) {
  return std::memcmp(header + record_tag_offset, record_tag, sizeof record_tag) == 0;
}

record_fields decode_record_header(const unsigned char* header) {
  record_fields fields;
  // Only the name field is searched, so an unterminated name never runs into the time field.
  const void* nul = std::memchr(header, '\0', record_name_size);
  fields.name_terminated = nul != nullptr;
  fields.name_length =
      nul == nullptr ? record_name_size
                     : static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - header);
  // A name that fills the whole field is copied in full and then terminated one byte past the
  // field's size.
  std::memcpy(fields.name, header, fields.name_length);
  fields.name[fields.name_length] = '\0';
  fields.time = get_be32(header + record_time_offset);
  fields.size = get_be32(header + record_size_offset);
  return fields;
}

header_trouble header_trouble_of(const record_fields& fields) {
  if (!fields.name_terminated) return header_trouble::name_without_nul;
  if (fields.name_length == 0) return header_trouble::empty_name;
  // Size is checked last, so a header with several faults reports its name fault first.
  if (fields.size > record_body_limit) return header_trouble::size_too_large;
  return header_trouble::none;
}

}  // namespace brenlo
