#pragma once

#include <cstdint>

#include "brenlo/run_settings.h"
#include "image/byte_lanes.h"
#include "image/image_buffer.h"
#include "image/listing_guard.h"
#include "image/output_set.h"
#include "platform/dir_search.h"
#include "platform/file_kind.h"
#include "program/symbol_listing.h"

namespace brenlo {

// One run's way through the image: the settings it reads, the outputs it
// writes, the address it moves on and what it builds records in. One writer
// serves the whole run, since its image buffer must (image_buffer.h).
class record_writer {
 public:
  record_writer(const run_settings& settings, output_set& outputs)
      : settings_(settings), outputs_(outputs), image_address_(settings.start_address) {}

  // Appends one record for the file at path to the image (and its lanes),
  // or says why not. A record is written only when its body is complete.
  // false when an output failed (said): the run ends; a file refused is no
  // failure of the run.
  [[nodiscard]] bool write(const char* path);

  // A file an argument names, told for every argument before the first
  // write, so that no listing is written over it, whether it is packed
  // before the listing or after it.
  void expect_input(const char* path) { listings_.expect_input(path); }
  // Of the files told so: the one that the output named so, which is that
  // file, is under another name (listing_guard::input_behind).
  const std::string* input_behind(const char* output, const file_identity& file) const {
    return listings_.input_behind(output, file);
  }

  // Target address of the next record's header; always the start address
  // plus the bytes written to the image file so far.
  std::uint32_t image_address() const { return image_address_; }
  // The files refused, or packed with a warning: each said with its path.
  std::uint64_t refused() const { return refused_; }
  // The records written.
  std::uint64_t records() const { return records_; }

 private:
  // Reads a plain file into the data area; false after saying why there is
  // no body.
  bool read_plain_body(std::FILE* file, const char* path, std::uint32_t size);
  void fill_record_header(const char* name, std::int32_t time, std::uint32_t size);

  const run_settings& settings_;
  output_set& outputs_;
  std::uint64_t refused_ = 0;
  std::uint64_t records_ = 0;
  std::uint32_t image_address_;
  image_buffer buffer_;
  lane_splitter lanes_;
  symbol_sort_scratch sort_scratch_;
  // The run's inputs and the listings it wrote: what a listing must not be
  // written over, and which listings the run created, so that one a later
  // program of the same base name fails to write is removed, not emptied.
  listing_guard listings_;
};

// The per-file actions of the expansion, with a record_writer as their
// context: record_writer::write, and record_writer::expect_input (true).
bool write_record(void* context, const char* path);
bool expect_input(void* context, const char* path);

// A record's time under the run's time limit: later times become the limit;
// -1 (none) stays -1.
std::int32_t limited_time(std::int32_t time, std::int64_t limit);

}  // namespace brenlo
