#include "program/converter.h"

#include <cstring>

#include "brenlo/messages.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "brenlo/symbol_listing_format.h"
#include "names/path_names.h"
#include "program/program_view.h"
#include "program/relocation.h"
#include "program/symbol_listing.h"

namespace brenlo {

bool describe_program(program_view& view, unsigned char* header, unsigned char* text,
                      std::size_t loaded, std::uint32_t text_address) {
  view = {};
  view.header = header;
  const std::uint64_t t = text_length(view);
  const std::uint64_t d = data_length(view);
  const std::uint64_t s = symbol_table_length(view);
  if (t + d + s > loaded) return false;

  view.text = text;
  view.symbols = text + t + d;
  // The first fix-up offset counts only when its four bytes were loaded;
  // otherwise reloc_bytes is below 0 and nothing is relocated.
  const std::int64_t behind_symbols = static_cast<std::int64_t>(loaded - (t + d + s));
  if (behind_symbols >= 4) {
    view.first_fixup = get_be32(view.symbols + s);
    view.reloc_stream = view.symbols + s + 4;
  }
  view.reloc_bytes = static_cast<std::int32_t>(behind_symbols - 4);
  view.text_base = text_address;
  view.data_base = device_data_base;
  view.bss_base = 0;
  return true;
}

conversion convert_program(unsigned char* data_area, std::size_t capacity, std::FILE* file,
                           std::uint32_t text_address, const char* path,
                           symbol_sort_scratch& sort_scratch) {
  constexpr conversion refused{conversion_result::refused, 0};
  // The listing takes the program's name up to its first dot, then ".SYM";
  // a name too long for a record is refused here too, whoever calls.
  const char* name = base_name(path);
  const std::size_t stem = listing_stem_length(name);
  char listing_name[record_name_size + 4];
  if (stem > record_name_max) {
    std::printf(msg::name_too_long, path);
    return refused;
  }
  std::snprintf(listing_name, sizeof listing_name, "%.*s%s", static_cast<int>(stem), name,
                listing_extension);

  unsigned char header[converted_header_size] = {};
  if (std::fread(header, 1, program_file_header_size, file) != program_file_header_size) {
    std::printf(msg::program_damaged, path);
    return refused;
  }
  unsigned char* text = data_area + converted_header_size;
  const std::size_t body_space = capacity - converted_header_size;
  const std::size_t loaded = std::fread(text, 1, body_space, file);
  // Converting a cut program would leave the fix-ups behind the cut undone.
  if (loaded == body_space && std::fgetc(file) != EOF) {
    std::printf("%s", msg::file_too_large);
    return refused;
  }

  program_view view;
  if (!describe_program(view, header, text, loaded, text_address) || !fixups_in_bounds(view)) {
    std::printf(msg::program_damaged, path);
    return refused;
  }
  relocate_program(view);
  if (!list_symbols(view, listing_name, sort_scratch))
    return {conversion_result::listing_failed, 0};

  std::memcpy(header, converted_magic, sizeof converted_magic);
  put_be32(header + text_base_offset, view.text_base);
  put_be32(header + data_base_offset, view.data_base);
  put_be32(header + bss_base_offset, view.bss_base);
  std::memcpy(data_area, header, converted_header_size);
  return {
      conversion_result::converted,
      static_cast<std::uint32_t>(converted_header_size + text_length(view) + data_length(view))};
}

}  // namespace brenlo
