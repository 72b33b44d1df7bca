/*
 * Writes each record's body as a file in the extraction folder. prepare must run first: it makes
 * and opens the folder and tells run_files about it. extract then fills by_name_ with the indices
 * of the writable records, sorted by name ignoring case, and walks the records in order. Damaged
 * records, unsafe names and names already written are refused as faults; make_room clears the way
 * for the rest and write writes them. written_ keeps, at the first slot of each name, the record
 * written under that name; wrote and refuse_over use it afterwards. Only the first write failure
 * is kept.
 */
#include "extract/extractor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "brenlo/path_names.h"
#include "extract/extract_name.h"
#include "platform/whole_output.h"

namespace brenlo::info {

namespace fs = std::filesystem;

std::optional<trouble> extractor::prepare() {
  std::error_code error;
  // A creation error is not checked here; the second test of the folder catches it.
  if (!fs::is_directory(folder_path_, error)) fs::create_directories(folder_path_, error);
  // Both a failed creation and a path that is no folder end here.
  if (!fs::is_directory(folder_path_, error) || !folder_.open(folder_path_.c_str())) {
    return trouble{trouble_kind::cannot_make_folder, folder_path_};
  }
  files_.extracting_into(folder_path_);
  return std::nullopt;
}

std::optional<trouble> extractor::refuse_over(const std::vector<std::string>& outputs,
                                              const record_list& records) const {
  const auto written = [&](const std::string& name) { return wrote(records, name); };
  for (const std::string& output : outputs) {
    if (files_.extracted_at(output, written))
      return trouble(trouble_kind::output_extracted, output);
  }
  return std::nullopt;
}

namespace {

constexpr std::uint32_t none = 0xFFFFFFFF;

}  // namespace

std::optional<std::size_t> extractor::first_of_name(const record_list& records,
                                                    std::string_view name) const {
  // Finds the first slot whose name is not less than the one sought, ignoring case.
  const auto first = std::lower_bound(by_name_.begin(), by_name_.end(), name,
                                      [&records](std::uint32_t i, std::string_view n) {
                                        return less_ignoring_case(records.name_of(i), n);
                                      });
  // Not found when the search ran off the end or the slot's name sorts after the one sought.
  if (first == by_name_.end() || less_ignoring_case(name, records.name_of(*first))) {
    return std::nullopt;
  }
  // This is a position in by_name_, not a record index.
  return static_cast<std::size_t>(first - by_name_.begin());
}

std::optional<std::size_t> extractor::written_of_name(const record_list& records,
                                                      std::string_view name) const {
  const auto first = first_of_name(records, name);
  // Only the first slot of a name is read, since extract stores the written record only there.
  if (!first || written_[*first] == none) return std::nullopt;
  return written_[*first];
}

std::optional<extractor::refused> extractor::refusal(const record_info& record,
                                                     std::optional<std::size_t> written) {
  // The checks run in this order: damage first, then an unsafe name, then a name already written.
  if (record.faulty) return refused{finding_code::not_extracted_damaged};
  if (unsafe_name_reason(record.name) != nullptr) {
    return refused{finding_code::not_extracted_unsafe_name};
  }
  if (written) return refused{finding_code::not_extracted_same_name, *written};
  return std::nullopt;
}

bool extractor::wrote(const record_list& records, const std::string& name) const {
  return written_of_name(records, name).has_value();
}

void extractor::say(const refused& why, std::uint64_t offset, std::size_t index, findings& found) {
  // Only the same-name fault carries a number: the index of the record already written.
  found.fault(offset, why.why, index,
              why.why == finding_code::not_extracted_same_name ? found.numbers({why.same})
                                                               : finding_numbers{});
}

finding_numbers extractor::folder_numbers(findings& found) {
  // The folder's text is registered with found once and reused by every later fault.
  if (!folder_numbers_) folder_numbers_ = found.numbers({found.text(folder_path_)});
  return *folder_numbers_;
}

bool extractor::make_room(const record_info& record, findings& found, std::size_t index) {
  // Never over a file the run reads, --force or not.
  if (const auto clash = files_.read_at(extracted_path(folder_path_, record.name))) {
    // The folder is the first number of the fault and the clashing file the second.
    const std::uint64_t folder = found.number(folder_numbers(found), 0);
    found.fault(record.offset,
                clash->what == output_clash::kind::listing ? finding_code::not_extracted_listing
                                                           : finding_code::not_extracted_input,
                index, found.numbers({folder, found.text(clash->other)}));
    return false;
  }
  // The entry is looked up by its bare name inside the opened folder.
  switch (folder_.what_is(record.name)) {
    case output_folder::entry::none:
      return true;
    case output_folder::entry::file:
    case output_folder::entry::link:
      if (!force_) {
        found.fault(record.offset, finding_code::not_extracted_exists, index,
                    folder_numbers(found));
        return false;
      }
      // The entry itself goes, a link too: its target stays as it is.
      if (!folder_.remove(record.name)) {
        note_failure(record.name, errno);
        return false;
      }
      return true;
    case output_folder::entry::other:
      found.fault(record.offset, finding_code::not_extracted_not_a_file, index,
                  folder_numbers(found));
      return false;
    case output_folder::entry::unknown:
      // The entry could not be checked, so errno is kept as the reason.
      note_failure(record.name, errno);
      return false;
  }
  return false;
}

bool extractor::write(const record_info& record, std::span<const unsigned char> body) {
  // If create fails without setting errno, the reason stays 0 and note_failure uses EIO.
  errno = 0;
  // Exclusive: whatever appeared by the name since is not written through.
  std::FILE* file = folder_.create(record.name);
  if (file == nullptr) {
    note_failure(record.name, errno);
    return false;
  }
  int error = 0;
  errno = 0;
  // The flush brings buffered write errors out before the time is set.
  bool whole =
      std::fwrite(body.data(), 1, body.size(), file) == body.size() && std::fflush(file) == 0;
  if (!whole) error = write_error(file);
  // The time is set on the open file, so that it is this file's.
  if (whole && record.time != time_unknown &&
      !output_folder::set_time(file, static_cast<std::int32_t>(record.time))) {
    whole = false;
    error = errno;
  }
  // A failed close matters only when everything before it succeeded, so the first error is the one
  // kept.
  if (std::fclose(file) != 0 && whole) {
    whole = false;
    error = errno;
  }
  if (whole) return true;
  note_failure(record.name, error);
  // The partly written file is removed, so only whole files stay under the folder.
  if (!folder_.remove(record.name)) note_failure(record.name, errno);
  return false;
}

void extractor::extract(const image& walked, findings& found) {
  const record_list& records = walked.records();
  // The records that may be written, by name: the others are refused
  // whatever their names.
  by_name_.clear();
  // Here the refusal check ignores names already written, so by_name_ holds every sound, plainly
  // named record, repeated names included.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info record = records[i];
    if (!refusal(record, std::nullopt)) by_name_.push_back(static_cast<std::uint32_t>(i));
  }
  // Ties are broken by index, so each name's records stay in record order, and the lower_bound in
  // first_of_name lands on the earliest of them.
  std::sort(by_name_.begin(), by_name_.end(), [&records](std::uint32_t a, std::uint32_t b) {
    const std::string_view x = records.name_of(a), y = records.name_of(b);
    return less_ignoring_case(x, y) || (!less_ignoring_case(y, x) && a < b);
  });
  written_.assign(by_name_.size(), none);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info& record = records[i];
    // Records 2 "A.BIN" and 5 "a.bin" share a name: once record 2 is written, record 5 is refused
    // as a same-name record naming record 2.
    if (const auto why = refusal(record, written_of_name(records, records.name_of(i)))) {
      say(*why, record.offset, i, found);
      continue;
    }
    if (make_room(record, found, i) && write(record, walked.body(record))) {
      // If make_room or write fails, the slot stays none, and a later record of the same name can
      // still be tried.
      written_[*first_of_name(records, records.name_of(i))] = static_cast<std::uint32_t>(i);
    }
  }
  // Cut short: never written; what else keeps it from being is said.
  if (const auto& cut = walked.walked.cut) {
    if (const auto why = refusal(*cut, written_of_name(records, cut->name))) {
      say(*why, cut->offset, records.size(), found);
    }
  }
}

void extractor::note_failure(const std::string& name, int error) {
  // Later failures are not recorded; the first one stays.
  if (failed_) return;
  failed_ = trouble{trouble_kind::cannot_write, (fs::path(folder_path_) / name).string(),
                    std::strerror(error != 0 ? error : EIO)};
}

}  // namespace brenlo::info
