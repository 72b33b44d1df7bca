// The record walk on any bytes, in blocks of any size: the walk is the same
// whatever the blocks, its records lie back to back inside what was fed (or
// behind damage, further on), and its faults lie inside it too; the scan
// that passes by bodies finds the start most of the walk's programs put it
// at.
//
// Input: byte 0 picks the block size (1-256), bytes 1-4 the start address
// (0: none given),
// the rest is the image.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "checks/address_check.h"
#include "fuzz_support.h"
#include "walk/header_scan.h"
#include "walk/record_walk.h"
#include "walk/walk_listener.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

struct events : info::walk_listener, info::fault_sink {
  std::vector<std::string> seen;
  std::uint64_t next_record = 0;
  std::uint64_t fed = 0;  // set by the caller after the walk
  void record_started(const info::record_info& r) override {
    // Back to back, but behind damage: there at an even offset further on.
    require(r.resynced ? r.offset > next_record && r.offset % 2 == 0 : r.offset == next_record,
            "records neither back to back nor found behind damage");
  }
  std::vector<std::uint32_t> starts;  // the programs', in the order met
  std::vector<std::string> programs;
  void record_ended(const info::record_info& r) override {
    next_record = r.offset + record_header_size + even_length(r.size);
    if (r.is_program) {
      starts.push_back(start_for_text_base(r.program.text_base, r.offset));
      programs.emplace_back(r.name);
    }
    seen.push_back("r" + std::to_string(r.offset) + r.name + std::to_string(r.size) +
                   (r.is_program ? "p" : "f"));
  }
  void fault(std::uint64_t offset, const std::string& what) override {
    seen.push_back("f" + std::to_string(offset) + what);
  }
  void warning(std::uint64_t offset, const std::string& what) override {
    seen.push_back("w" + std::to_string(offset) + what);
  }
};

// The walk with the check of its addresses, the start given or scanned
// for first, as the run does.
info::walk_totals walk(const std::uint8_t* image, std::size_t size, std::size_t block,
                       std::optional<std::uint32_t> start, events& e) {
  info::listener_list listeners;
  info::address_check addresses(start, e);
  addresses.expect(info::scan_headers({image, size}, 0xFF, size));
  listeners.add(addresses);
  listeners.add(e);
  info::record_walk w(listeners, e);
  w.input_size(size);
  for (std::size_t at = 0; at < size; at += block) w.feed(image + at, std::min(block, size - at));
  w.finish();
  addresses.finish();
  require(addresses.known(), "no start address after the walk");
  return w.totals();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::size_t block = std::size_t{data[0]} + 1;
  // A start of 0 stands for none given.
  const std::uint32_t given = get_be32(data + 1);
  const std::optional<std::uint32_t> start =
      given == 0 ? std::nullopt : std::optional<std::uint32_t>(given);
  const std::uint8_t* image = data + 5;
  const std::size_t length = size - 5;

  events whole;
  const info::walk_totals totals = walk(image, length, length == 0 ? 1 : length, start, whole);
  // The scan of the headers alone finds the start most of the walk's
  // programs put it at.
  {
    const info::header_scan scan = info::scan_headers({image, length}, 0xFF, length);
    const auto most = info::most_agreed(whole.starts);
    require(scan.start.has_value() == most.has_value(),
            "the scan and the walk found other programs");
    if (most) {
      require(
          *scan.start == whole.starts[most->first] && scan.program == whole.programs[most->first],
          "the scan found another start than the walk's programs");
    }
  }
  events blocks;
  walk(image, length, block, start, blocks);
  require(whole.seen == blocks.seen, "the blocks changed the walk");
  require(totals.bytes == length, "bytes fed and counted differ");
  require(totals.image_bytes == whole.next_record, "image bytes are not the records' end");
  require(totals.image_bytes + totals.erased_tail <= length, "records and tail past the input");
  for (const std::string& e : whole.seen) {
    if (e[0] != 'f') continue;
    require(std::stoull(e.substr(1)) <= length, "a fault past the input");
  }
  return 0;
}
