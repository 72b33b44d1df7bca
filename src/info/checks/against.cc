#include "checks/against.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "brenlo/dir_entry.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "checks/check_messages.h"
#include "names/name_match.h"
#include "platform/dir_search.h"
#include "platform/file_kind.h"
#include "program/converter.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

const char* refusal_text(refusal why) {
  switch (why) {
    case refusal::name_too_long:
      return info_msg::refused_name;
    case refusal::header_cut:
      return info_msg::refused_header_cut;
    case refusal::too_large:
      return info_msg::refused_too_large;
    case refusal::lengths_past_end:
      return info_msg::refused_lengths;
    case refusal::fixups_outside:
      return info_msg::refused_fixups;
    case refusal::none:
      break;
  }
  return "";
}

std::string part_at(const record_info& record, std::uint64_t at) {
  if (!record.is_program) return fill_in(info_msg::part_body, number(at));
  if (at < converted_header_size) return fill_in(info_msg::part_program_header, number(at));
  const std::uint64_t text = at - converted_header_size;
  if (text < record.program.lengths.text) return fill_in(info_msg::part_text, number(text));
  return fill_in(info_msg::part_data, number(text - record.program.lengths.text));
}

namespace {

std::string system_reason(int error) {
  return error != 0 ? std::strerror(error) : info_msg::reason_unknown;
}

}  // namespace

std::optional<trouble> expand_sources(const std::vector<std::string>& words,
                                      std::vector<std::string>& paths) {
  for (const std::string& word : words) {
    const char* last = last_component(word.c_str());
    if (!has_wildcards(last)) {
      paths.push_back(word);
      continue;
    }
    // Matches in brenlo's order; folders a pattern matches are no sources.
    const std::size_t before = paths.size();
    const std::string folder(word.c_str(), last);
    const folder_matches found = search_folder(word.c_str());
    if (found.unreadable) {
      return trouble{trouble_kind::cannot_read, folder.empty() ? "." : folder,
                     system_reason(found.error)};
    }
    for (const dir_entry& entry : found.entries) {
      if ((entry.attrib & attrib_directory) == 0) paths.push_back(folder + entry.name);
    }
    if (paths.size() == before) return trouble{trouble_kind::no_match, word};
  }
  return std::nullopt;
}

std::optional<trouble> against_check::open(const std::vector<std::string>& paths, input_set& read) {
  // Each file is read here, so that one that cannot be read is said before
  // anything is printed. A FIFO, a device or a socket is no source:
  // opening it could wait for ever. It stays a given file, to be named
  // where its record is.
  for (const std::string& path : paths) {
    auto file = std::make_unique<input_file>(path);
    file->only_a_file();
    // One byte more than a record can hold tells a file that is too long.
    file->limit_to(record_body_limit + 1);
    if (!file->open(&read) && !file->not_a_file()) {
      return trouble(trouble_kind::cannot_read, path, file->reason());
    }
    files_.push_back({std::move(file), base_name(path.c_str())});
  }
  return std::nullopt;
}

against_check::given* against_check::match(const record_info& record) {
  for (given& g : files_) {
    if (!g.matched && equal_ignoring_case(g.name.c_str(), record.name)) {
      g.matched = true;
      return &g;
    }
  }
  return nullptr;
}

bool against_check::expected_body(const given& source, const record_info& record,
                                  std::uint32_t start, std::vector<unsigned char>& bytes,
                                  findings& found, std::size_t index) {
  const input_file& file = *source.file;
  if (file.not_a_file()) {
    found.fault(record.offset, finding_code::source_not_a_file, index,
                found.numbers({found.text(file.path())}));
    return false;
  }
  // The source has the record's name, so a converted program's source is a
  // program file too.
  if (record.is_program) {
    // The writer's own conversion, at the address the record lies at.
    const std::uint32_t text_address = text_base_at(start, record.offset);
    bytes.resize(record_body_limit);
    program_view view;
    const conversion done =
        convert_program_bytes(bytes.data(), bytes.size(), file.bytes(), text_address, view);
    if (done.result != conversion_result::converted) {
      found.fault(record.offset, finding_code::cannot_convert, index,
                  found.numbers({found.text(file.path()), static_cast<std::uint64_t>(done.why)}));
      return false;
    }
    bytes.resize(done.size);
  } else {
    // As far as a record can hold, and a byte more (a file read before
    // may hold more).
    const std::size_t size = std::min<std::size_t>(file.bytes().size(), record_body_limit + 1);
    bytes.assign(file.bytes().begin(), file.bytes().begin() + static_cast<std::ptrdiff_t>(size));
  }
  return true;
}

namespace {

// The first byte where the body differs from what its file makes, if any:
// a fault before the record.
void compare(const record_info& record, std::span<const unsigned char> body,
             const std::vector<unsigned char>& expected, const std::string& path, findings& found,
             std::size_t index) {
  const std::size_t common = std::min(expected.size(), body.size());
  const auto differ = std::mismatch(
      body.begin(), body.begin() + static_cast<std::ptrdiff_t>(common), expected.begin());
  const auto at = static_cast<std::uint64_t>(differ.first - body.begin());
  if (at == common && expected.size() == body.size()) return;
  const std::uint64_t offset = record.offset + record_header_size + at;
  if (expected.size() != body.size()) {
    found.fault(offset, finding_code::other_size, index,
                found.numbers({found.text(path), expected.size()}));
  } else {
    found.fault(offset, finding_code::other_bytes, index, found.numbers({found.text(path)}));
  }
}

}  // namespace

void against_check::check(const image& walked, findings& found) {
  std::vector<unsigned char> expected;
  const record_list& records = walked.records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info& record = records[i];
    const given* file = match(record);
    if (file == nullptr) {
      found.fault(record.offset, finding_code::record_without_file, i);
      continue;
    }
    if (expected_body(*file, record, walked.start.address, expected, found, i)) {
      compare(record, walked.body(record), expected, file->file->path(), found, i);
    }
  }
  if (walked.walked.cut) match(*walked.walked.cut);
  for (const given& g : files_) {
    if (!g.matched) {
      found.fault(walked.totals().image_bytes, finding_code::no_record_for_file, behind_records,
                  found.numbers({found.text(g.file->path())}));
    }
  }
}

}  // namespace brenlo::info
