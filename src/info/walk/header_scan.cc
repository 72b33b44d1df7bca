#include "walk/header_scan.h"

#include <algorithm>
#include <cstring>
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

// What the scan reads: an image's bytes, or two lanes' merged.
class scan_source {
 public:
  virtual ~scan_source() = default;
  virtual std::size_t read(unsigned char* into, std::size_t count) = 0;
  // Skips bytes (a lane pair skips an even number); how many it skipped.
  virtual std::uint64_t skip(std::uint64_t bytes) = 0;
};

// An image's bytes from its start.
class image_source : public scan_source {
 public:
  explicit image_source(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  std::size_t read(unsigned char* into, std::size_t count) override {
    const std::size_t got = std::min(count, bytes_.size() - std::min(at_, bytes_.size()));
    if (got > 0) std::memcpy(into, bytes_.data() + at_, got);
    at_ += got;
    return got;
  }
  std::uint64_t skip(std::uint64_t bytes) override {
    at_ += static_cast<std::size_t>(std::min<std::uint64_t>(bytes, bytes_.size() - at_));
    return bytes;
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
};

// Two lanes' bytes, merged pair by pair as far as the shorter goes.
class lanes_source : public scan_source {
 public:
  lanes_source(std::span<const unsigned char> upper, std::span<const unsigned char> lower)
      : upper_(upper), lower_(lower), pairs_(std::min(upper.size(), lower.size())) {}
  std::size_t read(unsigned char* into, std::size_t count) override {
    const std::size_t got = std::min(count / 2, pairs_ - std::min(at_, pairs_));
    if (got > 0) merge_lanes(upper_.data() + at_, lower_.data() + at_, got, into);
    at_ += got;
    return 2 * got;
  }
  std::uint64_t skip(std::uint64_t bytes) override {
    const std::uint64_t pairs = bytes / 2;
    at_ += static_cast<std::size_t>(std::min<std::uint64_t>(pairs, pairs_ - at_));
    return 2 * pairs;
  }

 private:
  std::span<const unsigned char> upper_;
  std::span<const unsigned char> lower_;
  std::size_t pairs_;
  std::size_t at_ = 0;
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
      walk.skip(source.skip(skippable));
    }
    const std::size_t got = source.read(block.data(), block.size());
    walk.feed(block.data(), got);
    if (got < block.size()) break;
  }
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
  return found;
}

}  // namespace

header_scan scan_headers(std::span<const unsigned char> image, unsigned char fill,
                         std::uint64_t size) {
  image_source source(image);
  return scan(source, fill, size);
}

header_scan scan_lane_headers(std::span<const unsigned char> upper,
                              std::span<const unsigned char> lower, unsigned char fill,
                              std::uint64_t size) {
  lanes_source source(upper, lower);
  return scan(source, fill, size);
}

}  // namespace brenlo::info
