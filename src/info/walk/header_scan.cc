#include "walk/header_scan.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "brenlo/byte_lanes.h"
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

// The walk's records and faults, and where each program puts the start.
struct program_starts : walk_listener, fault_sink {
  std::vector<std::uint32_t> starts;
  std::vector<std::string> names;
  std::uint64_t records = 0;
  bool faulty = false;
  void record_ended(const record_info& record) override {
    ++records;
    if (!record.is_program) return;
    starts.push_back(start_for_text_base(record.program.text_base, record.offset));
    names.emplace_back(record.name);
  }
  void fault(std::uint64_t, const std::string&) override { faulty = true; }
  void warning(std::uint64_t, const std::string&) override {}
};

// What the scan reads: an image file, or two lane files merged.
class scan_source {
 public:
  virtual ~scan_source() = default;
  virtual std::size_t read(unsigned char* into, std::size_t count) = 0;
  // Skips up to bytes (a lane pair skips an even number); how many it
  // skipped, or nothing where a seek failed.
  virtual std::optional<std::uint64_t> skip(std::uint64_t bytes) = 0;
  virtual bool failed() const = 0;
};

bool seek_on(std::FILE* file, std::uint64_t bytes) {
  return bytes <= static_cast<std::uint64_t>(LONG_MAX) &&
         std::fseek(file, static_cast<long>(bytes), SEEK_CUR) == 0;
}

class image_source : public scan_source {
 public:
  explicit image_source(std::FILE* file) : file_(file) {}
  std::size_t read(unsigned char* into, std::size_t count) override {
    return std::fread(into, 1, count, file_);
  }
  std::optional<std::uint64_t> skip(std::uint64_t bytes) override {
    if (!seek_on(file_, bytes)) return std::nullopt;
    return bytes;
  }
  bool failed() const override { return std::ferror(file_) != 0; }

 private:
  std::FILE* file_;
};

class lanes_source : public scan_source {
 public:
  lanes_source(std::FILE* upper, std::FILE* lower) : upper_(upper), lower_(lower) {}
  std::size_t read(unsigned char* into, std::size_t count) override {
    const std::size_t pairs = count / 2;
    upper_bytes_.resize(pairs);
    lower_bytes_.resize(pairs);
    const std::size_t got = std::min(std::fread(upper_bytes_.data(), 1, pairs, upper_),
                                     std::fread(lower_bytes_.data(), 1, pairs, lower_));
    merge_lanes(upper_bytes_.data(), lower_bytes_.data(), got, into);
    return 2 * got;
  }
  std::optional<std::uint64_t> skip(std::uint64_t bytes) override {
    const std::uint64_t pairs = bytes / 2;
    if (!seek_on(upper_, pairs) || !seek_on(lower_, pairs)) return std::nullopt;
    return 2 * pairs;
  }
  bool failed() const override { return std::ferror(upper_) != 0 || std::ferror(lower_) != 0; }

 private:
  std::FILE* upper_;
  std::FILE* lower_;
  std::vector<unsigned char> upper_bytes_, lower_bytes_;
};

header_scan scan(scan_source& source, unsigned char fill, std::uint64_t size) {
  program_starts programs;
  record_walk walk(programs, programs);
  walk.count_as_erased(fill);
  walk.input_size(size);
  // Small records come many to a block; of a large one only its first
  // block and its last byte are read.
  std::vector<unsigned char> block(4096);
  for (;;) {
    if (const std::uint64_t skippable = walk.skippable(); skippable > 1) {
      // A seek that fails proves nothing about the records behind it.
      const auto skipped = source.skip(skippable);
      if (!skipped) return {};
      walk.skip(*skipped);
    }
    const std::size_t got = source.read(block.data(), block.size());
    walk.feed(block.data(), got);
    if (got < block.size()) break;
  }
  if (source.failed()) return {};
  walk.finish();
  header_scan found;
  found.programs = programs.starts.size();
  found.records = programs.records;
  found.faulty = programs.faulty;
  if (const auto most = most_agreed(programs.starts)) {
    found.start = programs.starts[most->first];
    found.program = programs.names[most->first];
    found.agreeing = most->agreeing;
  }
  found.complete = true;
  return found;
}

}  // namespace

header_scan scan_headers(std::FILE* file, unsigned char fill, std::uint64_t size) {
  image_source source(file);
  return scan(source, fill, size);
}

header_scan scan_lane_headers(std::FILE* upper, std::FILE* lower, unsigned char fill,
                              std::uint64_t size) {
  lanes_source source(upper, lower);
  return scan(source, fill, size);
}

}  // namespace brenlo::info
