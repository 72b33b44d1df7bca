#include "image/record_writer.h"

#include <cstdio>
#include <cstring>

#include "brenlo/bytes.h"
#include "brenlo/dir_entry.h"
#include "brenlo/messages.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "image/byte_lanes.h"
#include "image/image_buffer.h"
#include "image/output_set.h"
#include "names/path_names.h"
#include "platform/dir_search.h"
#include "program/converter.h"

namespace brenlo {

unsigned char image_buffer[image_buffer_size];

namespace {

// Reads a plain file into the data area; returns its size, or -1 after
// saying why there is no body.
long read_plain_body(std::FILE* file, const char* path, std::uint32_t size) {
  if (size > record_body_limit) {
    std::printf("%s", msg::file_too_large);
    return -1;
  }
  const std::size_t count = std::fread(data_area(), 1, record_body_limit, file);
  if (count != size) {
    std::printf(msg::read_failed, path);
    return -1;
  }
  return static_cast<long>(size);
}

// The header is filled only for a record that will be written, so a refused
// file leaves no trace in later records' name fields.
void fill_record_header(const char* name, std::int32_t time, std::uint32_t size) {
  std::memcpy(image_buffer, name, std::strlen(name) + 1);
  put_be32(image_buffer + record_time_offset, static_cast<std::uint32_t>(time));
  put_be32(image_buffer + record_size_offset, size);
  std::memcpy(image_buffer + record_tag_offset, record_tag, sizeof record_tag);
}

}  // namespace

std::int32_t limited_time(std::int32_t time, std::int64_t limit) {
  return time != -1 && time > limit ? static_cast<std::int32_t>(limit) : time;
}

int write_record(void* context, const char* path) {
  record_writer& writer = *static_cast<record_writer*>(context);
  const run_settings& settings = *writer.settings;
  const char* name = base_name(path);
  if (*name == '\0' || is_open_output(path)) return 0;

  if (settings.verbose) std::printf(msg::record_path, path);

  dir_entry record_entry;
  const bool found = find_first(path, record_entry) == 0;
  find_close();
  std::FILE* file = nullptr;
  if (found && (record_entry.attrib & attrib_directory) == 0) file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::printf(msg::input_open_failed, path);
    return 0;
  }
  if (std::strlen(name) > record_name_max) {
    std::fclose(file);
    std::printf(msg::name_too_long, path);
    return 0;
  }

  // A converted program sits behind its record header and its own 36-byte
  // header in the device's memory.
  const long body = settings.relocate && is_program_file(path)
                        ? convert_program(data_area(), record_body_limit, file,
                                          writer.image_address + record_text_offset, path)
                        : read_plain_body(file, path, record_entry.size);
  std::fclose(file);
  if (body == listing_write_failed) abandon_run_on_write_failure();
  if (body < 0) return 0;
  const auto size = static_cast<std::uint32_t>(body);

  fill_record_header(name, limited_time(record_entry.time, settings.time_limit), size);
  if (settings.verbose) std::printf(msg::record_size, body);

  const std::size_t length = record_header_size + even_length(size);
  writer.image_address += static_cast<std::uint32_t>(length);
  if (settings.split_output) write_byte_lanes(image_buffer, length);
  write_output(outputs.abs_file, image_buffer, length);
  return 0;
}

}  // namespace brenlo
