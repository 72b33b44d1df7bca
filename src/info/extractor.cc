/*
 * Writes each record's body to its own file in the folder while the walk streams it:
 * record_started opens the file, record_body appends each block, and record_ended closes the file
 * and sets its modification time. At most one file is open at a time. A file whose write or close
 * fails is removed, and so is one that finish() finds still open. note_failure keeps the first
 * such path for failed_path().
 */
#include "info/extractor.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "info/extract_name.h"
#include "info/format.h"
#include "info/info_messages.h"

namespace brenlo::info {

namespace fs = std::filesystem;

extractor::~extractor() { finish(); }

void extractor::record_started(const record_info& record, walk_listener& faults) {
  if (const char* why = unsafe_name_reason(record.name)) {
    faults.fault(record.offset, format(info_msg::unsafe_name, record.name, why));
    return;
  }
  const fs::path path = folder_ / std::string(record.name);
  std::error_code error;
  if (fs::symlink_status(path, error).type() != fs::file_type::not_found) {
    if (!force_) {
      faults.fault(record.offset, format(info_msg::exists, record.name, path.string().c_str()));
      return;
    }
    fs::remove(path, error);
  }
  // path_ is set before fopen so that, if the open fails, note_failure records this path.
  path_ = path;
  file_ = std::fopen(path.string().c_str(), "wb");
  write_failed_ = file_ == nullptr;
  if (write_failed_) note_failure();
}

void extractor::record_body(const unsigned char* bytes, std::size_t count) {
  if (file_ != nullptr && !write_failed_ && std::fwrite(bytes, 1, count, file_) != count) {
    write_failed_ = true;
  }
}

void extractor::record_ended(const record_info& record) {
  if (file_ == nullptr) return;
  close_current(true);
  // After a failed write, close_current has already removed the file, so no time is set on it.
  if (write_failed_ || record.time == no_time) return;
  // The time is taken as signed 32-bit seconds, counted from the system clock's Unix epoch.
  const auto seconds = std::chrono::seconds(static_cast<std::int32_t>(record.time));
  const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(seconds));
  std::error_code error;
  fs::last_write_time(path_, when, error);
  if (error) note_failure();
}

void extractor::finish() {
  if (file_ != nullptr) close_current(false);
}

void extractor::note_failure() {
  // Only the first failure is kept; later ones leave failed_ unchanged.
  if (failed_.empty()) failed_ = path_.string();
}

void extractor::close_current(bool keep) {
  if (std::fclose(file_) != 0) write_failed_ = true;
  file_ = nullptr;
  if (write_failed_) note_failure();
  if (!keep || write_failed_) {
    std::error_code error;
    fs::remove(path_, error);
  }
}

}  // namespace brenlo::info
