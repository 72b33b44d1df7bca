/*
 * Reads and writes program-file headers. Segment lengths and the symbol table length come from
 * big-endian fields at fixed offsets. The converted header instead holds a magic and three segment
 * base addresses. kind_of_record uses a record's name and body to decide whether it is a converted
 * program and, if it is not, why.
 */
#include "brenlo/program_format.h"

#include <cstring>

#include "brenlo/path_names.h"

namespace brenlo {

segment_lengths read_segment_lengths(const unsigned char* header) {
  return {get_be32(header + text_length_offset), get_be32(header + data_length_offset),
          get_be32(header + bss_length_offset)};
}

std::uint32_t read_symbol_table_length(const unsigned char* header) {
  return get_be32(header + symbol_length_offset);
}

segment_bases device_bases(std::uint32_t text_base, const segment_lengths& lengths) {
  // Only text keeps the given base; data always starts at device_data_base, and bss directly
  // follows the data.
  return {text_base, device_data_base, device_data_base + lengths.data};
}

std::uint64_t converted_size(const segment_lengths& lengths) {
  // Summed in 64 bits so that large text and data lengths cannot wrap.
  return std::uint64_t{converted_header_size} + lengths.text + lengths.data;
}

void encode_converted_header(unsigned char* header, const segment_bases& bases) {
  std::memcpy(header, converted_magic, sizeof converted_magic);
  put_be32(header + text_base_offset, bases.text);
  put_be32(header + data_base_offset, bases.data);
  put_be32(header + bss_base_offset, bases.bss);
}

bool has_converted_magic(const unsigned char* body, std::size_t size) {
  return size >= sizeof converted_magic &&
         std::memcmp(body, converted_magic, sizeof converted_magic) == 0;
}

record_kind kind_of_record(const char* name, const unsigned char* body, std::uint32_t size) {
  // Both are needed: an APL name without the magic, or the magic under another name, is treated as
  // a plain file.
  if (!is_program_file(name) || !has_converted_magic(body, size)) return record_kind::file;
  // The magic fits but the base fields do not, so the header cannot be decoded.
  if (size < converted_header_size) return record_kind::file_shorter_than_header;
  // A data base other than the one device_bases always writes is reported separately.
  if (get_be32(body + data_base_offset) != device_data_base)
    return record_kind::file_data_elsewhere;
  return record_kind::program;
}

converted_fields decode_converted_header(const unsigned char* header) {
  return {read_segment_lengths(header),
          {get_be32(header + text_base_offset), get_be32(header + data_base_offset),
           get_be32(header + bss_base_offset)}};
}

}  // namespace brenlo
