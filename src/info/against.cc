/*
 * Checks an image against the files it was made from. open expands the words into files, before
 * the walk, and keeps each program file's text and data lengths. As a walk listener,
 * record_started pairs each record with the first unmatched file of the same base name,
 * record_body compares its bytes with the file in chunks, and record_ended turns the outcome into
 * a fault on faults_ or notes the file as unreadable. finish, after the walk, faults every file no
 * record took.
 */
#include "info/against.h"

#include <cstdio>
#include <cstring>

#include "brenlo/bytes.h"
#include "brenlo/dir_entry.h"
#include "brenlo/program_format.h"
#include "info/fill_in.h"
#include "info/info_messages.h"
#include "names/name_match.h"
#include "names/path_names.h"
#include "platform/dir_search.h"

namespace brenlo::info {

// A word whose last component has no wildcard is taken as it stands. A pattern is expanded by the
// directory search, skipping folders. It is trouble when the folder cannot be searched, or when no
// file matches, including when the pattern matches only folders.
std::optional<against_trouble> against_check::open(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    const char* last = last_component(word.c_str());
    if (!has_wildcards(last)) {
      if (auto trouble = take(word)) return trouble;
      continue;
    }
    // Matches in brenlo's order; folders a pattern matches are no sources.
    std::vector<std::string> paths;
    const std::string folder(word.c_str(), last);
    dir_search search;
    dir_entry entry;
    int found = search.first(word.c_str(), entry);
    if (found == search_unreadable) {
      return against_trouble{info_msg::cannot_read, folder.empty() ? "." : folder};
    }
    for (; found == 0; found = search.next(entry)) {
      if ((entry.attrib & attrib_directory) == 0) paths.push_back(folder + entry.name);
    }
    if (paths.empty()) return against_trouble{info_msg::no_match, word};
    for (const std::string& path : paths) {
      if (auto trouble = take(path)) return trouble;
    }
  }
  return std::nullopt;
}

std::optional<against_trouble> against_check::take(const std::string& path) {
  input_file file(path);
  unsigned char header[program_file_header_size] = {};
  const bool opened = file.open();
  const std::size_t got = file.read(header, sizeof header);
  if (!opened || file.failed()) return against_trouble{info_msg::cannot_read, path};
  given g;
  g.path = path;
  g.name = base_name(path.c_str());
  g.is_program = is_program_file(path.c_str());
  // A program file shorter than its header keeps lengths 0.
  if (g.is_program && got == sizeof header) {
    const segment_lengths lengths = read_segment_lengths(header);
    g.text_length = lengths.text;
    g.data_length = lengths.data;
  }
  files_.push_back(g);
  return std::nullopt;
}

// Only the first unreadable path is kept.
void against_check::note_unreadable(const std::string& path) {
  if (unreadable_.empty()) unreadable_ = path;
}

// The previous record's pairing and open file are dropped first. Files sharing a base name pair
// with successive records in turn, since a matched file is passed over.
void against_check::record_started(const record_info& record) {
  current_ = nullptr;
  reading_.reset();
  for (given& g : files_) {
    if (!g.matched && equal_ignoring_case(g.name.c_str(), record.name)) {
      current_ = &g;
      break;
    }
  }
  if (current_ == nullptr) return;
  current_->matched = true;
  reading_ = std::make_unique<input_file>(current_->path);
  // A file that fails to open leaves same_ false, so record_body reads nothing from it.
  same_ = reading_->open();
  if (!same_) note_unreadable(current_->path);
}

void against_check::record_body(const record_info&, const unsigned char* bytes, std::size_t count) {
  if (reading_ == nullptr || !same_) return;
  unsigned char expected[16384];
  // Stops at the first short read or differing chunk; same_ then stays false for the rest of the
  // record.
  while (count > 0 && same_) {
    const std::size_t n = std::min(count, sizeof expected);
    same_ = reading_->read(expected, n) == n && std::memcmp(expected, bytes, n) == 0;
    bytes += n;
    count -= n;
  }
}

void against_check::record_ended(const record_info& record) {
  if (current_ == nullptr) {
    faults_.fault(record.offset, fill_in(info_msg::record_without_file, record.name));
    return;
  }
  unsigned char more[1];
  // whole also needs the file to end with the record, so a file longer than the body does not
  // pass.
  const bool whole = same_ && reading_->read(more, 1) == 0;
  // A file that could not be read is no verdict about the record.
  if (reading_->failed()) {
    note_unreadable(current_->path);
    reading_.reset();
    return;
  }
  reading_.reset();
  // A converted record's body differs from its file by design, so only the lengths are compared. A
  // program stored unconverted falls through to the byte comparison.
  if (current_->is_program && record.is_program) {
    const program_info& p = record.program;
    if (p.text_length != current_->text_length || p.data_length != current_->data_length) {
      faults_.fault(record.offset,
                    fill_in(info_msg::other_lengths, record.name, number(p.text_length),
                            number(p.data_length), current_->path.c_str(),
                            number(current_->text_length), number(current_->data_length)));
    }
    return;
  }
  if (!whole) {
    faults_.fault(record.offset,
                  fill_in(info_msg::other_bytes, record.name, current_->path.c_str()));
  }
}

void against_check::finish(std::uint64_t records_end) {
  for (const given& g : files_) {
    if (!g.matched) {
      faults_.fault(records_end, fill_in(info_msg::no_record_for_file, g.path.c_str()));
    }
  }
}

}  // namespace brenlo::info
