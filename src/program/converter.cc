#include "program/converter.h"

#include <cstring>
#include <string>

#include "brenlo/messages.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "program/relocation.h"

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

namespace {

conversion refused(refusal why) { return conversion{conversion_result::refused, why}; }

// The program loaded: its header in header, loaded bytes behind it in the
// data area behind room for the 36-byte header.
conversion convert_loaded(unsigned char* data_area, unsigned char* header, std::size_t loaded,
                          std::uint32_t text_address, program_view& view) {
  unsigned char* text = data_area + converted_header_size;
  if (!describe_program(view, header, text, loaded, text_address)) {
    return refused(refusal::lengths_past_end);
  }
  if (!fixups_in_bounds(view)) return refused(refusal::fixups_outside);

  conversion done{conversion_result::converted};
  done.beyond_bss = relocate_program(view);
  encode_converted_header(header, {view.text_base, view.data_base, view.bss_base});
  std::memcpy(data_area, header, converted_header_size);
  // Bytes 2-21 are the file's: the lengths read as before.
  view.header = data_area;
  done.size = static_cast<std::uint32_t>(converted_size(read_segment_lengths(data_area)));
  return done;
}

}  // namespace

conversion convert_program_body(unsigned char* data_area, std::size_t capacity, std::FILE* file,
                                std::uint32_t text_address, program_view& view) {
  unsigned char header[converted_header_size] = {};
  if (std::fread(header, 1, program_file_header_size, file) != program_file_header_size) {
    return refused(refusal::header_cut);
  }
  const std::size_t body_space = capacity - converted_header_size;
  const std::size_t loaded = std::fread(data_area + converted_header_size, 1, body_space, file);
  // Converting a cut program would leave the fix-ups behind the cut undone.
  if (loaded == body_space && std::fgetc(file) != EOF) return refused(refusal::too_large);
  return convert_loaded(data_area, header, loaded, text_address, view);
}

conversion convert_program_bytes(unsigned char* data_area, std::size_t capacity,
                                 std::span<const unsigned char> file, std::uint32_t text_address,
                                 program_view& view) {
  unsigned char header[converted_header_size] = {};
  if (file.size() < program_file_header_size) return refused(refusal::header_cut);
  std::memcpy(header, file.data(), program_file_header_size);
  const std::size_t loaded = file.size() - program_file_header_size;
  if (loaded > capacity - converted_header_size) return refused(refusal::too_large);
  if (loaded > 0) {
    std::memcpy(data_area + converted_header_size, file.data() + program_file_header_size, loaded);
  }
  return convert_loaded(data_area, header, loaded, text_address, view);
}

conversion convert_program(unsigned char* data_area, std::size_t capacity, std::FILE* file,
                           std::uint32_t text_address, const char* path,
                           symbol_sort_scratch& sort_scratch, bool may_list) {
  // A name too long for a record is refused here too, whoever calls.
  const std::string listing = listing_name(path);
  if (listing.size() - (sizeof listing_extension - 1) > record_name_max) {
    std::printf(msg::name_too_long, path);
    return {conversion_result::refused, refusal::name_too_long};
  }
  program_view view;
  conversion done = convert_program_body(data_area, capacity, file, text_address, view);
  switch (done.why) {
    case refusal::none:
      break;
    case refusal::too_large:
      std::printf("%s", msg::file_too_large);
      return done;
    default:
      std::printf(msg::program_damaged, path);
      return done;
  }
  if (!may_list) {
    done.listing_withheld = symbol_count(view) > 0;
  } else if (!list_symbols(view, listing.c_str(), sort_scratch, done.listing)) {
    done.result = conversion_result::listing_failed;
  }
  return done;
}

}  // namespace brenlo
