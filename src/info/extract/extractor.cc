#include "extract/extractor.h"

#include <chrono>
#include <cstdio>
#include <system_error>

#include "brenlo/path_names.h"
#include "extract/extract_messages.h"
#include "extract/extract_name.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace fs = std::filesystem;

extractor::~extractor() { finish(); }

bool extractor::prepare() {
  std::error_code error;
  if (fs::is_directory(folder_, error)) return true;
  fs::create_directories(folder_, error);
  return !error && fs::is_directory(folder_, error);
}

void extractor::record_started(const record_info& record) {
  if (record.faulty) {
    faults_.fault(record.offset, fill_in(info_msg::damaged, record.name));
    return;
  }
  if (const char* why = unsafe_name_reason(record.name)) {
    faults_.fault(record.offset, fill_in(info_msg::unsafe_name, record.name, why));
    return;
  }
  for (const written& w : written_) {
    if (equal_ignoring_case(w.name.c_str(), record.name)) {
      faults_.fault(record.offset,
                    fill_in(info_msg::same_name, record.name, w.name.c_str(), number(w.offset)));
      return;
    }
  }
  const fs::path path = folder_ / std::string(record.name);
  std::error_code error;
  const fs::file_type type = fs::symlink_status(path, error).type();
  if (type == fs::file_type::none) {  // the check itself failed
    note_failure(path);
    return;
  }
  if (type != fs::file_type::not_found) {
    if (!force_) {
      faults_.fault(record.offset, fill_in(info_msg::exists, record.name, path.string().c_str()));
      return;
    }
    if (!fs::remove(path, error)) {
      note_failure(path);
      return;
    }
  }
  path_ = path;
  file_ = std::fopen(path.string().c_str(), "wb");
  write_failed_ = file_ == nullptr;
  if (write_failed_) note_failure(path_);
}

void extractor::record_body(const record_info&, const unsigned char* bytes, std::size_t count) {
  if (file_ != nullptr && !write_failed_ && std::fwrite(bytes, 1, count, file_) != count) {
    write_failed_ = true;
  }
}

void extractor::record_ended(const record_info& record) {
  if (file_ == nullptr) return;
  if (record.faulty) {
    faults_.fault(record.offset, fill_in(info_msg::damaged, record.name));
    close_current(false);
    return;
  }
  close_current(true);
  if (write_failed_) return;
  written_.push_back({record.name, record.offset});
  if (record.time == time_unknown) return;
  const auto seconds = std::chrono::seconds(static_cast<std::int32_t>(record.time));
  const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(seconds));
  std::error_code error;
  fs::last_write_time(path_, when, error);
  if (error) note_failure(path_);
}

void extractor::finish() {
  if (file_ != nullptr) close_current(false);
}

void extractor::note_failure(const fs::path& path) {
  if (failed_.empty()) failed_ = path.string();
}

void extractor::close_current(bool keep) {
  if (std::fclose(file_) != 0) write_failed_ = true;
  file_ = nullptr;
  if (write_failed_) note_failure(path_);
  if (!keep || write_failed_) {
    std::error_code error;
    if (!fs::remove(path_, error) && error) note_failure(path_);
  }
}

}  // namespace brenlo::info
