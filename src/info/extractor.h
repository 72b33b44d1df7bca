#pragma once
// -x DIR: each record's body written to DIR/NAME, with the record's time as
// the file's modification time. Only plain names are written (see
// extract_name.h), so nothing lands outside DIR; an existing entry is
// replaced only with --force, and then removed first, so that a link
// there is never followed.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "info/record_walk.h"

namespace brenlo::info {

class extractor {
 public:
  extractor(std::filesystem::path folder, bool force) : folder_(std::move(folder)), force_(force) {}
  ~extractor();
  extractor(const extractor&) = delete;
  extractor& operator=(const extractor&) = delete;

  void record_started(const record_info& record, walk_listener& faults);
  void record_body(const unsigned char* bytes, std::size_t count);
  void record_ended(const record_info& record);
  // Removes a file whose record was cut short.
  void finish();

  // A file that could not be written, if any (the run's status is 2 then).
  const std::string& failed_path() const { return failed_; }

 private:
  void close_current(bool keep);
  // Keeps the first file that could not be written.
  void note_failure();

  std::filesystem::path folder_;
  bool force_;
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  bool write_failed_ = false;
  std::string failed_;
};

}  // namespace brenlo::info
