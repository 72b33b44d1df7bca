#include "walk/header_scan.h"

#include <climits>
#include <unordered_map>

#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"

namespace brenlo::info {

std::optional<start_majority> most_agreed(const std::vector<std::uint32_t>& starts) {
  // Each start's programs, and the first of them.
  std::unordered_map<std::uint32_t, std::pair<std::uint64_t, std::size_t>> votes;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    ++votes.try_emplace(starts[k], 0, k).first->second.first;
  }
  std::optional<start_majority> most;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const auto& [count, first] = votes[starts[k]];
    if (first == k && (!most || count > most->agreeing)) most = start_majority{k, count};
  }
  return most;
}

header_scan scan_headers(std::FILE* file) {
  header_scan scan;
  // Each program's start and offset, in the order met.
  std::vector<std::uint32_t> starts;
  std::vector<std::uint64_t> offsets;
  std::uint64_t offset = 0;
  for (;;) {
    unsigned char header[record_header_size];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    // A header cut short, no tag (the tail, or a fault) or a body too large:
    // the walk finds no record from here on.
    if (got < sizeof header || !has_record_tag(header)) break;
    const record_fields fields = decode_record_header(header);
    if (fields.size > record_body_limit) break;
    const std::uint64_t length = record_length(fields.size) - record_header_size;
    std::uint64_t read = 0;
    unsigned char body[converted_header_size] = {};
    const bool candidate = is_program_file(fields.name);
    if (candidate && length > 0) {
      read = std::fread(body, 1, std::min<std::uint64_t>(length, sizeof body), file);
    }
    // Whole only when its last byte (the pad byte too) is there.
    if (length > read) {
      // A seek that fails proves nothing about the records behind it.
      if (std::fseek(file, static_cast<long>(length - read - 1), SEEK_CUR) != 0) return {};
      unsigned char last = 0;
      if (std::fread(&last, 1, 1, file) != 1) break;
    }
    if (candidate && kind_of_record(fields.name, body, fields.size) == record_kind::program) {
      starts.push_back(start_for_text_base(decode_converted_header(body).bases.text, offset));
      offsets.push_back(offset);
    }
    offset += record_header_size + length;
  }
  if (std::ferror(file) != 0) return {};
  scan.programs = starts.size();
  if (const auto most = most_agreed(starts)) {
    // Its first program's name, read again from its header.
    const std::uint64_t at = offsets[most->first];
    unsigned char header[record_header_size];
    if (at > static_cast<std::uint64_t>(LONG_MAX) ||
        std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(header, 1, sizeof header, file) != sizeof header) {
      return {};
    }
    scan.start = starts[most->first];
    scan.program = decode_record_header(header).name;
    scan.agreeing = most->agreeing;
  }
  scan.complete = true;
  return scan;
}

}  // namespace brenlo::info
