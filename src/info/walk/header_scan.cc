#include "walk/header_scan.h"

#include <climits>
#include <unordered_map>

#include "brenlo/program_format.h"
#include "walk/record_walk.h"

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

namespace {

// The walk's programs: where each puts the start, and its name.
struct program_starts : walk_listener, fault_sink {
  std::vector<std::uint32_t> starts;
  std::vector<std::string> names;
  void record_ended(const record_info& record) override {
    if (!record.is_program) return;
    starts.push_back(start_for_text_base(record.program.text_base, record.offset));
    names.emplace_back(record.name);
  }
  void fault(std::uint64_t, const std::string&) override {}
  void warning(std::uint64_t, const std::string&) override {}
};

}  // namespace

header_scan scan_headers(std::FILE* file, unsigned char fill, std::uint64_t size) {
  program_starts programs;
  record_walk walk(programs, programs);
  walk.count_as_erased(fill);
  walk.input_size(size);
  // Small records come many to a block; of a large one only its first
  // block and its last byte are read.
  std::vector<unsigned char> block(4096);
  for (;;) {
    if (const std::uint64_t skip = walk.skippable(); skip > 0) {
      // A seek that fails proves nothing about the records behind it.
      if (skip > static_cast<std::uint64_t>(LONG_MAX) ||
          std::fseek(file, static_cast<long>(skip), SEEK_CUR) != 0) {
        return {};
      }
      walk.skip(skip);
    }
    const std::size_t got = std::fread(block.data(), 1, block.size(), file);
    walk.feed(block.data(), got);
    if (got < block.size()) break;
  }
  if (std::ferror(file) != 0) return {};
  walk.finish();
  header_scan scan;
  scan.programs = programs.starts.size();
  if (const auto most = most_agreed(programs.starts)) {
    scan.start = programs.starts[most->first];
    scan.program = programs.names[most->first];
    scan.agreeing = most->agreeing;
  }
  scan.complete = true;
  return scan;
}

}  // namespace brenlo::info
