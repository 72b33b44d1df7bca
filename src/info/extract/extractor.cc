#include "extract/extractor.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "brenlo/path_names.h"
#include "extract/extract_messages.h"
#include "extract/extract_name.h"
#include "platform/whole_output.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace fs = std::filesystem;

bool extractor::prepare() {
  std::error_code error;
  if (!fs::is_directory(folder_path_, error)) fs::create_directories(folder_path_, error);
  return fs::is_directory(folder_path_, error) && folder_.open(folder_path_.c_str());
}

std::optional<std::string> extractor::refusal(const record_info& record) const {
  if (record.faulty) return fill_in(info_msg::damaged, record.name);
  if (const char* why = unsafe_name_reason(record.name)) {
    return fill_in(info_msg::unsafe_name, record.name, why);
  }
  if (const auto w = written_.find(folded_name(record.name)); w != written_.end()) {
    return fill_in(info_msg::same_name, record.name, w->second.name.c_str(),
                   number(w->second.offset));
  }
  return std::nullopt;
}

bool extractor::make_room(const record_info& record, findings& found, std::size_t index) {
  const std::string display = (fs::path(folder_path_) / std::string(record.name)).string();
  if (const auto clash = files_.read_at(display)) {
    const char* what =
        clash->what == output_clash::kind::listing ? info_msg::is_listing : info_msg::is_input;
    found.fault(record.offset, fill_in(what, record.name, display.c_str(), clash->other.c_str()),
                index);
    return false;
  }
  switch (folder_.what_is(record.name)) {
    case output_folder::entry::none:
      return true;
    case output_folder::entry::file:
    case output_folder::entry::link:
      if (!force_) {
        found.fault(record.offset, fill_in(info_msg::exists, record.name, display.c_str()), index);
        return false;
      }
      // The entry itself goes, a link too: its target stays as it is.
      if (!folder_.remove(record.name)) {
        note_failure(record.name, errno);
        return false;
      }
      return true;
    case output_folder::entry::other:
      found.fault(record.offset, fill_in(info_msg::not_a_file, record.name, display.c_str()),
                  index);
      return false;
    case output_folder::entry::unknown:
      note_failure(record.name, errno);
      return false;
  }
  return false;
}

bool extractor::write(const record_info& record, std::span<const unsigned char> body) {
  errno = 0;
  // Exclusive: whatever appeared by the name since is not written through.
  std::FILE* file = folder_.create(record.name);
  if (file == nullptr) {
    note_failure(record.name, errno);
    return false;
  }
  int error = 0;
  errno = 0;
  bool whole =
      std::fwrite(body.data(), 1, body.size(), file) == body.size() && std::fflush(file) == 0;
  if (!whole) error = write_error(file);
  // The time is set on the open file, so that it is this file's.
  if (whole && record.time != time_unknown &&
      !output_folder::set_time(file, static_cast<std::int32_t>(record.time))) {
    whole = false;
    error = errno;
  }
  if (std::fclose(file) != 0 && whole) {
    whole = false;
    error = errno;
  }
  if (whole) return true;
  note_failure(record.name, error);
  if (!folder_.remove(record.name)) note_failure(record.name, errno);
  return false;
}

void extractor::extract(const image& walked, findings& found) {
  const std::vector<record_info>& records = walked.records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info& record = records[i];
    if (auto why = refusal(record)) {
      found.fault(record.offset, std::move(*why), i);
      continue;
    }
    if (make_room(record, found, i) && write(record, walked.body(record))) {
      written_.emplace(folded_name(record.name), written{record.name, record.offset});
      files_.extracted(folder_path_, record.name);
    }
  }
  // Cut short: never written; what else keeps it from being is said.
  if (const auto& cut = walked.walked.cut) {
    if (auto why = refusal(*cut)) found.fault(cut->offset, std::move(*why), records.size());
  }
}

void extractor::note_failure(const std::string& name, int error) {
  if (failed_) return;
  failed_ =
      failure{(fs::path(folder_path_) / name).string(), std::strerror(error != 0 ? error : EIO)};
}

}  // namespace brenlo::info
