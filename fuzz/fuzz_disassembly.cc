// The decoder of --disassemble on any text: only the text's bytes are
// decoded, every address of the text gets the instruction it lies in, and
// the instructions lie back to back, each the text's bytes at its address,
// count of them at most on either side of the address's own.
//
// Input: bytes 0-3 the text base, 4-5 the address asked (its offset into
// the text; past it, none is answered), 6-7 where decoding starts (its
// offset; past the address, the base), byte 8 the count (0 to 7), the rest
// is the text.

#include <cstdint>
#include <span>
#include <string>

#include "brenlo/bytes.h"
#include "fuzz_support.h"
#include "walk/fill_in.h"
#include "where/disassembly.h"

using namespace brenlo;
using brenlo::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const std::uint32_t base = get_be32(data);
  const std::span<const unsigned char> text(data + 9, size - 9);
  const std::uint32_t at = (std::uint32_t{data[4]} << 8 | data[5]) % (text.size() + 1);
  const std::uint32_t from = (std::uint32_t{data[6]} << 8 | data[7]) % (text.size() + 1);
  const unsigned count = data[8] % 8;
  // Names for some values, so that operands are named too.
  const info::value_namer names = [](std::uint32_t value, bool) {
    return value % 4 == 0 ? info::fill_in("n%x", value) : std::string();
  };
  static info::m68k_decoder decoder;
  const auto found = decoder.around(text, base, base + from, base + at, count, names);
  if (at >= text.size()) {
    require(!found, "instructions for an address outside the text");
    return 0;
  }
  require(found.has_value(), "an address of the text without its instruction");
  const auto& list = found->instructions;
  require(!list.empty(), "no instructions");
  std::size_t own = list.size();
  std::uint32_t next = list.front().address - base;
  for (std::size_t k = 0; k < list.size(); ++k) {
    const info::instruction& i = list[k];
    const std::uint32_t offset = i.address - base;
    require(offset == next, "instructions not back to back");
    require(!i.bytes.empty() && i.bytes.size() <= 32, "an instruction's length");
    require(offset + i.bytes.size() <= text.size(), "an instruction past the text");
    for (std::size_t b = 0; b < i.bytes.size(); ++b) {
      require(i.bytes[b] == text[offset + b], "bytes that are not the text's");
    }
    // A lone byte is the text's last, and a cut instruction is data.
    require(i.bytes.size() % 2 == 0 || offset + 1 == text.size(), "an odd length inside");
    require(!i.cut || (i.bytes.size() <= 2 && i.text.rfind("dc.", 0) == 0),
            "a cut instruction decoded");
    if (i.own) {
      require(own == list.size(), "two instructions of the address");
      own = k;
      require(offset <= at && at < offset + i.bytes.size(), "the address outside its own");
      require(found->inside.has_value() == (offset != at), "inside said wrongly");
    }
    next = offset + static_cast<std::uint32_t>(i.bytes.size());
  }
  require(own < list.size(), "the address's own missing");
  require(own <= count && list.size() - own - 1 <= count, "more than count either way");
  // Fewer behind than asked only at the text's end; fewer before only from
  // where decoding started.
  require(list.size() - own - 1 == count || next == text.size(), "decoding stopped early");
  const std::uint32_t start = from <= at ? from : 0;
  require(own == count || list.front().address - base == start, "instructions before lost");
  return 0;
}
