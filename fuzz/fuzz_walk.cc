// The record walk on any bytes: its records lie back to back inside the
// bytes (or behind damage, further on), its faults lie inside them too, and
// the start decided from its records is one most of its programs put it
// at, with every program that puts it elsewhere a fault.
//
// Input: byte 0 is the fill (read as erased, like FF), bytes 1-4 the start
// address (0: none given), the rest is the image.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "checks/address_check.h"
#include "fuzz_support.h"
#include "walk/record_walk.h"

using namespace brenlo;
using brenlo::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const unsigned char fill = data[0];
  // A start of 0 stands for none given.
  const std::uint32_t given = get_be32(data + 1);
  const std::optional<std::uint32_t> start =
      given == 0 ? std::nullopt : std::optional<std::uint32_t>(given);
  const std::span<const unsigned char> image(data + 5, size - 5);

  info::findings found;
  const info::walked_records walked = info::walk_records(image, fill, found);
  std::uint64_t next = 0;
  std::vector<std::uint32_t> starts;
  for (const info::record_info& r : walked.records) {
    // Back to back, but behind damage: there at an even offset further on.
    require(r.resynced ? r.offset > next && r.offset % 2 == 0 : r.offset == next,
            "records neither back to back nor found behind damage");
    next = r.offset + info::record_length(r);
    require(next <= image.size(), "a record past the bytes");
    if (r.is_program) starts.push_back(start_for_text_base(r.program.bases.text, r.offset));
  }
  const info::walk_totals& totals = walked.totals;
  require(totals.bytes == image.size(), "bytes walked and counted differ");
  require(totals.records == walked.records.size(), "records counted and found differ");
  require(totals.image_bytes == next, "image bytes are not the records' end");
  require(totals.image_bytes + totals.erased_tail <= image.size(),
          "records and tail past the input");

  const info::image_start chosen = info::decide_start(walked.records, start);
  std::size_t elsewhere = 0;
  for (const std::uint32_t s : starts) elsewhere += s != chosen.address ? 1 : 0;
  if (!start && !starts.empty()) {
    require(chosen.from == info::start_source::program, "programs, but no start from them");
    require(chosen.agreeing == starts.size() - elsewhere, "the start's programs miscounted");
    for (const std::uint32_t s : starts) {
      std::size_t same = 0;
      for (const std::uint32_t t : starts) same += t == s ? 1 : 0;
      require(same <= chosen.agreeing, "a start more programs agree on");
    }
  }
  info::check_addresses(walked.records, chosen, found);
  std::size_t program_faults = 0;
  found.each_in_order([&](const info::finding& f) {
    require(f.offset() <= image.size(), "a fault past the input");
    require(f.record() == info::behind_records || f.record() <= walked.records.size(),
            "a fault before a record that is not there");
    program_faults += f.fault() ? 1 : 0;
  });
  require(program_faults >= elsewhere, "a program that puts the start elsewhere, unsaid");
  return 0;
}
