// The reader of Intel HEX and S-records on any bytes (walk/hex_reader.h):
// a text parses whole, or its fault names a line of it and what is wrong;
// the bytes it gives begin at their origin and stay within the limit; its
// gaps, in order and apart, inside those bytes, are exactly the bytes the
// fill decides; a file taken for binary though it began like a text holds
// a byte no text holds where it says.
//
// Input: byte 0 bit 0 the origin (0: the lowest address, 1: zero), bit 1
// the text read as each of the two formats, whatever it begins like; the
// rest is the text.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "walk/hex_reader.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

// The bytes a text may give here: enough for any record's address pattern
// to matter, little enough for every input to run at once.
constexpr std::uint64_t limit = std::uint64_t{1} << 20;

bool text_byte(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

void read_as(std::span<const unsigned char> text, info::input_format format,
             info::text_origin origin) {
  std::uint64_t lines = 1;
  for (const unsigned char c : text) lines += c == '\n' ? 1 : 0;
  info::hex_reader reader;
  if (!reader.read(text, format, origin, limit)) {
    require(!reader.fault().what.empty(), "a fault without words");
    require(reader.fault().line >= 1 && reader.fault().line <= lines, "a fault on no line");
    return;
  }
  const std::uint64_t size = reader.size();
  require(size <= limit, "bytes past the limit");
  std::vector<unsigned char> zeros(static_cast<std::size_t>(size)), ones(zeros.size());
  const bool put = reader.put_bytes(zeros, 0x00);
  const std::vector<info::address_range> gaps = reader.facts().gaps;
  require(reader.put_bytes(ones, 0xFF) == put, "the fill decides whether the bytes agree");
  if (!put) {
    require(!reader.fault().what.empty(), "a conflict without words");
    require(reader.fault().line >= 1 && reader.fault().line <= lines, "a conflict on no line");
    return;
  }
  require(reader.facts().gaps == gaps, "the gaps depend on the fill");
  const std::uint64_t origin_address = reader.facts().origin;
  if (origin == info::text_origin::zero) require(origin_address == 0, "a lane not from 0");
  std::uint64_t behind = 0;  // behind the last gap, from the origin
  for (std::size_t g = 0; g < gaps.size(); ++g) {
    const info::address_range& gap = gaps[g];
    require(gap.first <= gap.last, "an empty gap");
    require(gap.first >= origin_address && gap.last < origin_address + size, "a gap outside");
    const std::uint64_t from = gap.first - origin_address;
    require(g == 0 ? from >= behind : from > behind, "gaps out of order or touching");
    for (std::uint64_t k = behind; k < from; ++k) {
      require(zeros[k] == ones[k], "a byte given read as the fill");
    }
    for (std::uint64_t k = from; k <= gap.last - origin_address; ++k) {
      require(zeros[k] == 0x00 && ones[k] == 0xFF, "a gap not read as the fill");
    }
    behind = gap.last - origin_address + 1;
  }
  for (std::uint64_t k = behind; k < size; ++k) {
    require(zeros[k] == ones[k], "a byte given read as the fill");
  }
  if (origin == info::text_origin::lowest && size > 0) {
    require(gaps.empty() || gaps.front().first > origin_address, "no byte at the lowest address");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const info::text_origin origin =
      (data[0] & 1) != 0 ? info::text_origin::zero : info::text_origin::lowest;
  const std::span<const unsigned char> text(data + 1, size - 1);
  std::optional<info::binary_look> looked;
  const info::input_format format = info::format_of(text, looked);
  if (looked) {
    require(format == info::input_format::binary, "a look at a text");
    require(looked->offset < text.size() && !text_byte(text[looked->offset]) &&
                text[looked->offset] == looked->byte,
            "a binary look at a text byte");
  }
  if (format != info::input_format::binary) read_as(text, format, origin);
  if ((data[0] & 2) != 0) {
    read_as(text, info::input_format::intel_hex, origin);
    read_as(text, info::input_format::s_records, origin);
  }
  return 0;
}
