// --stack on any dump against any image: the dump's parser either refuses
// the text at a line of it or gives words that, written back as a dump,
// parse to the same words at the same address; and the trace of those
// words finds each return address in a program's text right behind a call
// that ends there, the calls and text pointers at distinct longwords of
// the dump from the stack pointer up, each LINK A6 chain strictly upwards
// through frames of its calls.
//
// Input: byte 0 the frame (0 none, 1 bus, 2 address, 3 other), bytes 1-2
// the length of the image that follows (walked from 206000), the rest is
// the dump's text.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "brenlo/program_format.h"
#include "fuzz_support.h"
#include "walk/fill_in.h"
#include "walk/record_walk.h"
#include "where/stack_dump.h"
#include "where/stack_trace.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

// The words written back as a dump: the stack pointer, then a word a
// line.
std::string written_back(const info::stack_dump& dump) {
  std::string text;
  if (dump.first_address) text += info::fill_in("SP=%x\n", *dump.first_address);
  for (const std::uint16_t w : dump.words) text += info::fill_in("%04x\n", unsigned{w});
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto frame = static_cast<info::frame_kind>(data[0] % 4);
  const std::size_t image_size = std::min(std::size_t{data[1]} << 8 | data[2], size - 3);
  const std::span<const unsigned char> bytes(data + 3, image_size);
  const std::string_view text(reinterpret_cast<const char*>(data + 3 + image_size),
                              size - 3 - image_size);

  info::stack_dump dump;
  if (const auto refused = info::parse_stack_dump(text, dump)) {
    require(refused->what == info::trouble_kind::not_a_stack_dump, "another trouble");
    require(!refused->reason.empty(), "a refusal without its reason");
    return 0;
  }
  require(!dump.words.empty(), "a dump of no word");
  require(!dump.first_address || *dump.first_address % 2 == 0, "an odd stack pointer");
  info::stack_dump again;
  require(!info::parse_stack_dump(written_back(dump), again), "a dump written back refused");
  require(again.words == dump.words && again.first_address == dump.first_address,
          "a dump written back parses otherwise");

  info::findings found;
  info::image walked;
  walked.bytes = bytes;
  walked.walked = info::walk_records(bytes, 0xFF, found);
  walked.start.address = 0x206000;
  info::image_listings listings;
  listings.tables.resize(walked.records().size());
  listings.unfit.resize(walked.records().size());
  const info::stack_trace trace = info::trace_stack("dump", dump, frame, walked, listings);

  const std::uint64_t dump_bytes = 2 * std::uint64_t{dump.words.size()};
  const std::uint32_t top =
      dump.words.size() >= info::frame_words(frame) ? 2 * info::frame_words(frame) : 0;
  require(trace.frame.has_value() == (frame != info::frame_kind::none && top > 0),
          "a frame where none was asked for, or none where one was");
  std::uint64_t next = top;  // the first byte no longword took yet
  for (const info::stack_call& c : trace.calls) {
    require(c.offset >= next && c.offset % 2 == 0 && c.offset + 4 <= dump_bytes,
            "a return address outside the dump, or over another");
    next = c.offset + 4;
    require(c.call.call && c.call.address + c.call.bytes.size() == c.address,
            "a return address behind no call that ends there");
    // The call's bytes are the image's.
    bool inside = false;
    for (const info::record_info& r : walked.records()) {
      const std::uint32_t base = r.program.bases.text, length = info::stored_parts_of(r).text;
      if (!r.is_program || c.call.address < base || c.address > base + length) continue;
      const std::size_t at = r.offset + record_text_offset + (c.call.address - base);
      inside = std::equal(c.call.bytes.begin(), c.call.bytes.end(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at));
      if (inside) break;
    }
    require(inside, "a call that is not in a program's text as the image holds it");
    require(
        c.answer < trace.where.answers.size() && trace.where.answers[c.answer].address == c.address,
        "a call's place is another address's");
  }
  for (const info::text_pointer& t : trace.text_pointers) {
    require(t.offset >= top && t.offset + 4 <= dump_bytes, "a text pointer outside the dump");
    for (const info::stack_call& c : trace.calls) {
      require(t.offset + 4 <= c.offset || t.offset >= c.offset + 4, "a pointer over a call");
    }
  }
  require(dump.first_address || trace.chains.empty(), "a chain through a dump of no address");
  for (const info::frame_chain& chain : trace.chains) {
    require(chain.frames.size() >= 2, "a chain of one frame");
    for (std::size_t k = 1; k < chain.frames.size(); ++k) {
      require(chain.frames[k] > chain.frames[k - 1], "a chain that does not go upwards");
    }
    for (const std::uint32_t f : chain.frames) {
      bool has_call = false;
      for (const info::stack_call& c : trace.calls) {
        has_call = has_call || (c.frame == f && *dump.first_address + c.offset == f + 4);
      }
      require(has_call, "a frame without its return address above it");
    }
  }
  return 0;
}
