#include "image/record_writer.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "brenlo/bytes.h"
#include "brenlo/dir_entry.h"
#include "brenlo/messages.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "program/converter.h"

namespace brenlo {

bool record_writer::read_plain_body(std::FILE* file, const char* path, std::uint32_t size) {
  if (size > record_body_limit) {
    std::printf("%s", msg::file_too_large);
    return false;
  }
  const std::size_t count = std::fread(buffer_.data_area(), 1, record_body_limit, file);
  if (count != size) {
    std::printf(msg::read_failed, path);
    return false;
  }
  return true;
}

// The header is filled only for a record that will be written, so a refused
// file leaves no trace in later records' name fields.
void record_writer::fill_record_header(const char* name, std::int32_t time, std::uint32_t size) {
  encode_record_header(buffer_.record(), name, static_cast<std::uint32_t>(time), size);
}

std::int32_t limited_time(std::int32_t time, std::int64_t limit) {
  return time != -1 && time > limit ? static_cast<std::int32_t>(limit) : time;
}

bool record_writer::write(const char* path) {
  const char* name = base_name(path);
  if (*name == '\0' || outputs_.holds(path)) return true;

  if (settings_.verbose) std::printf(msg::record_path, path);

  const folder_matches matches = search_folder(path);
  const bool found = !matches.entries.empty();
  const dir_entry record_entry = found ? matches.entries.front() : dir_entry{};
  std::FILE* file = nullptr;
  // A folder, a FIFO or a device is no file to pack: opening a FIFO could
  // wait for ever, reading a device never end. The open file itself is
  // asked, since the entry found may have been replaced since.
  path_kind kind = path_kind::missing;
  if (found && (record_entry.attrib & (attrib_directory | attrib_device)) == 0) {
    file = open_regular_file(path, kind);
  }
  if (file == nullptr) {
    std::printf(msg::input_open_failed, path);
    ++refused_;
    return true;
  }
  if (std::strlen(name) > record_name_max) {
    std::fclose(file);
    std::printf(msg::name_too_long, path);
    ++refused_;
    return true;
  }

  // A converted program sits behind its record header and its own 36-byte
  // header in the device's memory.
  std::optional<std::uint32_t> size;
  bool listing_failed = false;
  opened_output listing;
  std::uint32_t beyond_bss = 0;
  std::string withheld_listing;
  listing_clash clash = listing_clash::none;
  if (settings_.relocate && is_program_file(path)) {
    std::string listing_path = listing_name(path);
    clash = listings_.clash_at(listing_path.c_str(), outputs_);
    conversion converted = convert_program(buffer_.data_area(), record_body_limit, file,
                                           image_address_ + record_text_offset, path, sort_scratch_,
                                           clash == listing_clash::none);
    if (converted.result == conversion_result::converted) size = converted.size;
    beyond_bss = converted.beyond_bss;
    listing_failed = converted.result == conversion_result::listing_failed;
    listing = std::move(converted.listing);
    if (converted.listing_withheld) withheld_listing = std::move(listing_path);
  } else if (read_plain_body(file, path, record_entry.size)) {
    size = record_entry.size;
  }
  std::fclose(file);
  listings_.wrote(listing);
  if (listing_failed) {
    std::printf("%s", msg::output_write_failed);
    outputs_.take_back_too(std::move(listing));
    return false;
  }
  if (!size) {
    ++refused_;  // the conversion or the read said why
    return true;
  }

  fill_record_header(name, limited_time(record_entry.time, settings_.time_limit), *size);
  if (settings_.verbose) std::printf(msg::record_size, static_cast<long>(*size));
  if (beyond_bss > 0) {
    std::printf(msg::beyond_bss, path, static_cast<int>(beyond_bss));
    ++refused_;
  }
  if (!withheld_listing.empty()) {
    std::printf(clash == listing_clash::output ? msg::listing_is_output : msg::listing_is_input,
                withheld_listing.c_str());
    ++refused_;
  }

  const auto length = static_cast<std::size_t>(record_length(*size));
  image_address_ = next_record_address(image_address_, *size);
  if (settings_.split_output && !lanes_.write(outputs_, buffer_.record(), length)) return false;
  if (!outputs_.write(output_file::image, buffer_.record(), length)) return false;
  ++records_;
  return true;
}

bool write_record(void* context, const char* path) {
  return static_cast<record_writer*>(context)->write(path);
}

bool expect_input(void* context, const char* path) {
  static_cast<record_writer*>(context)->expect_input(path);
  return true;
}

}  // namespace brenlo
