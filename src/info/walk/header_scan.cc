#include "walk/header_scan.h"

#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"

namespace brenlo::info {

header_scan scan_headers(std::FILE* file) {
  header_scan scan;
  std::uint64_t offset = 0;
  for (;;) {
    unsigned char header[record_header_size];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    // A header cut short, no tag (the tail, or a fault) or a body too large:
    // the walk finds no record from here on.
    if (got < sizeof header || !has_record_tag(header)) break;
    const record_fields fields = decode_record_header(header);
    if (fields.size > record_body_limit) break;
    const std::uint64_t length = record_length(fields.size) - record_header_size;
    std::uint64_t read = 0;
    unsigned char body[converted_header_size] = {};
    const bool candidate = is_program_file(fields.name);
    if (candidate && length > 0) {
      read = std::fread(body, 1, std::min<std::uint64_t>(length, sizeof body), file);
    }
    // Whole only when its last byte (the pad byte too) is there.
    if (length > read) {
      // A seek that fails proves nothing about the records behind it.
      if (std::fseek(file, static_cast<long>(length - read - 1), SEEK_CUR) != 0) return {};
      unsigned char last = 0;
      if (std::fread(&last, 1, 1, file) != 1) break;
    }
    if (candidate && kind_of_record(fields.name, body, fields.size) == record_kind::program) {
      scan.start = start_for_text_base(decode_converted_header(body).bases.text, offset);
      scan.program = fields.name;
      scan.complete = true;
      return scan;
    }
    offset += record_header_size + length;
  }
  scan.complete = std::ferror(file) == 0;
  return scan;
}

}  // namespace brenlo::info
