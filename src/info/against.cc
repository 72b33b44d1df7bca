#include "info/against.h"

#include <cstdio>
#include <cstring>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "info/format.h"
#include "info/info_messages.h"
#include "names/name_match.h"
#include "names/path_names.h"

namespace brenlo::info {

bool against_check::open(const std::vector<std::string>& paths, std::string& path) {
  for (const std::string& p : paths) {
    input_file file(p);
    unsigned char header[program_header_size] = {};
    const std::size_t got = file.read(header, sizeof header);
    if (!file.is_open() || file.failed()) {
      path = p;
      return false;
    }
    given g;
    g.path = p;
    g.name = base_name(p.c_str());
    g.is_program = equal_ignoring_case(name_extension(p.c_str()), "APL");
    if (g.is_program && got == sizeof header) {
      g.text_length = get_be32(header + text_length_offset);
      g.data_length = get_be32(header + data_length_offset);
    }
    files_.push_back(g);
  }
  return true;
}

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
  same_ = reading_->is_open();
}

void against_check::record_body(const unsigned char* bytes, std::size_t count) {
  if (reading_ == nullptr || !same_) return;
  unsigned char expected[16384];
  while (count > 0 && same_) {
    const std::size_t n = std::min(count, sizeof expected);
    same_ = reading_->read(expected, n) == n && std::memcmp(expected, bytes, n) == 0;
    bytes += n;
    count -= n;
  }
}

void against_check::record_ended(const record_info& record, walk_listener& faults) {
  if (current_ == nullptr) {
    faults.fault(record.offset, format(info_msg::record_without_file, record.name));
    return;
  }
  unsigned char more[1];
  const bool whole = same_ && reading_->read(more, 1) == 0 && !reading_->failed();
  reading_.reset();
  if (current_->is_program && record.is_program) {
    const program_info& p = record.program;
    if (p.text_length != current_->text_length || p.data_length != current_->data_length) {
      faults.fault(record.offset,
                   format(info_msg::other_lengths, record.name, number(p.text_length),
                          number(p.data_length), current_->path.c_str(),
                          number(current_->text_length), number(current_->data_length)));
    }
    return;
  }
  if (!whole) {
    faults.fault(record.offset, format(info_msg::other_bytes, record.name, current_->path.c_str()));
  }
}

void against_check::finish(std::uint64_t records_end, walk_listener& faults) {
  for (const given& g : files_) {
    if (!g.matched) faults.fault(records_end, format(info_msg::no_record_for_file, g.path.c_str()));
  }
}

}  // namespace brenlo::info
