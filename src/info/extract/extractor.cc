#include "extract/extractor.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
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
  if (!fs::is_directory(folder_path_, error)) fs::create_directories(folder_path_, error);
  return fs::is_directory(folder_path_, error) && folder_.open(folder_path_.c_str());
}

bool extractor::create(const record_info& record) {
  const std::string display = (fs::path(folder_path_) / std::string(record.name)).string();
  switch (folder_.what_is(record.name)) {
    case output_folder::entry::none:
      break;
    case output_folder::entry::file:
    case output_folder::entry::link:
      if (!force_) {
        faults_.fault(record.offset, fill_in(info_msg::exists, record.name, display.c_str()));
        return false;
      }
      // The entry itself goes, a link too: its target stays as it is.
      if (!folder_.remove(record.name)) {
        note_failure(record.name);
        return false;
      }
      break;
    case output_folder::entry::other:
      faults_.fault(record.offset, fill_in(info_msg::not_a_file, record.name, display.c_str()));
      return false;
    case output_folder::entry::unknown:
      note_failure(record.name);
      return false;
  }
  name_ = record.name;
  write_error_ = 0;
  // Exclusive: whatever appeared by the name since is not written through.
  file_ = folder_.create(record.name);
  write_failed_ = file_ == nullptr;
  if (write_failed_) note_failure(name_);
  return file_ != nullptr;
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
  if (const auto w = written_.find(folded_name(record.name)); w != written_.end()) {
    faults_.fault(record.offset, fill_in(info_msg::same_name, record.name, w->second.name.c_str(),
                                         number(w->second.offset)));
    return;
  }
  create(record);
}

void extractor::record_body(const record_info&, const unsigned char* bytes, std::size_t count) {
  if (file_ != nullptr && !write_failed_ && std::fwrite(bytes, 1, count, file_) != count) {
    write_failed_ = true;
    write_error_ = errno;
  }
}

void extractor::record_ended(const record_info& record) {
  if (file_ == nullptr) return;
  if (record.faulty) {
    faults_.fault(record.offset, fill_in(info_msg::damaged, record.name));
    close_current(false);
    return;
  }
  // The time is set on the open file, so that it is this file's.
  if (!write_failed_ && record.time != time_unknown &&
      !output_folder::set_time(file_, static_cast<std::int32_t>(record.time))) {
    write_failed_ = true;
    write_error_ = errno;
  }
  close_current(true);
  if (!write_failed_)
    written_.emplace(folded_name(record.name), written{record.name, record.offset});
}

void extractor::finish() {
  if (file_ != nullptr) close_current(false);
}

void extractor::note_failure(const std::string& name) {
  if (!failed_.empty()) return;
  failed_ = (fs::path(folder_path_) / name).string();
  failed_reason_ = std::strerror(write_error_ != 0 ? write_error_ : errno != 0 ? errno : EIO);
}

void extractor::close_current(bool keep) {
  if (std::fclose(file_) != 0) write_failed_ = true;
  file_ = nullptr;
  if (write_failed_) note_failure(name_);
  if ((!keep || write_failed_) && !folder_.remove(name_.c_str())) note_failure(name_);
}

}  // namespace brenlo::info
