// Arbitrary bytes as a program file, through the code the record writer runs
// for a file with the extension "APL". Checked against a plain reference of
// the rules: refused with a message exactly when the file is too short, too
// large, claims more than it holds or names a fix-up outside text and data;
// otherwise converted, with the header and every relocated byte as the
// reference makes them, the fix-ups beyond the bss counted, and the
// relocation information left alone.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/record_header.h"
#include "fuzz_support.h"
#include "program/converter.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

constexpr std::uint32_t text_address = 0x206044;

struct reference {
  bool refused = false;
  std::uint32_t t = 0, d = 0, b = 0, s = 0;
  std::vector<unsigned char> segments;  // text and data, relocated
  std::uint32_t beyond_bss = 0;         // fix-ups left alone
};

std::uint32_t be32(const std::uint8_t* p) { return get_be32(p); }

reference convert_by_the_rules(const std::uint8_t* file, std::size_t size) {
  reference r;
  const std::size_t body_space = record_body_limit - 36;
  if (size < 28 || size - 28 > body_space) {
    r.refused = true;
    return r;
  }
  r.t = be32(file + 2);
  r.d = be32(file + 6);
  r.b = be32(file + 10);
  r.s = be32(file + 14);
  const std::uint64_t loaded = size - 28;
  if (std::uint64_t{r.t} + r.d + r.s > loaded) {
    r.refused = true;
    return r;
  }
  const std::uint8_t* text = file + 28;
  r.segments.assign(text, text + r.t + r.d);
  const std::int64_t stream_bytes = static_cast<std::int64_t>(loaded) - r.t - r.d - r.s - 4;
  if (stream_bytes <= 0) return r;

  // Offsets first, so that a bad one refuses the file before any change.
  std::vector<std::uint32_t> offsets;
  std::uint32_t offset = be32(text + r.t + r.d + r.s);
  const std::uint8_t* stream = text + r.t + r.d + r.s + 4;
  std::int64_t i = 0;
  for (;;) {
    offsets.push_back(offset);
    while (i < stream_bytes && stream[i] == 1) {
      offset += 254;
      ++i;
    }
    if (i >= stream_bytes) break;
    offset += stream[i++];
    if (i >= stream_bytes) break;
  }
  for (std::uint32_t o : offsets) {
    if (std::uint64_t{o} + 4 > std::uint64_t{r.t} + r.d) {
      r.refused = true;
      return r;
    }
  }
  const std::uint32_t data_base = 0x800;
  const std::uint32_t bss_base = data_base + r.d;
  for (std::uint32_t o : offsets) {
    const std::uint32_t v = be32(&r.segments[o]);
    std::uint32_t n = v;
    if (v < r.t) {
      n = v + text_address;
    } else if (v < r.t + r.d) {
      n = v - r.t + data_base;
    } else if (v <= r.t + r.d + r.b) {
      n = v - r.t - r.d + bss_base;  // the end of the bss: one past it
    } else {
      ++r.beyond_bss;
    }
    put_be32(&r.segments[o], n);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brenlo::fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brenlo::fuzz::forget_output();
  std::FILE* file = std::fopen("P.APL", "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    brenlo::fuzz::broken("cannot write the input");
  }
  file = std::fopen("P.APL", "rb");
  const long printed_before = brenlo::fuzz::printed_so_far();
  static std::vector<unsigned char> data_area(record_body_limit);
  static symbol_sort_scratch sort_scratch;
  unsigned char* area = data_area.data();
  const conversion converted =
      convert_program(area, record_body_limit, file, text_address, "P.APL", sort_scratch, true);
  const long result =
      converted.result == conversion_result::converted ? static_cast<long>(converted.size) : -1;
  std::fclose(file);
  const bool printed = brenlo::fuzz::printed_so_far() != printed_before;

  const reference expected = convert_by_the_rules(data, size);
  if (expected.refused) {
    require(result == -1, "a file the rules refuse was converted");
    require(printed, "a refusal without a message");
    return 0;
  }
  require(result >= 0, "a file the rules accept was refused");
  require(!printed, "a conversion printed something");
  require(static_cast<std::uint64_t>(result) == 36u + expected.t + expected.d, "wrong size");
  require(converted.beyond_bss == expected.beyond_bss, "fix-ups beyond the bss miscounted");
  require(static_cast<std::size_t>(result) <= record_body_limit, "size beyond the capacity");
  require(area[0] == 0x60 && area[1] == 0x1B, "magic");
  require(std::memcmp(area + 2, data + 2, 20) == 0, "header bytes 2-21");
  require(get_be32(area + 22) == text_address, "text base");
  require(std::memcmp(area + 26, data + 26, 2) == 0, "header bytes 26-27");
  require(get_be32(area + 28) == 0x800, "data base");
  require(get_be32(area + 32) == 0x800 + expected.d, "bss base");
  require(expected.segments.empty() ||
              std::memcmp(area + 36, expected.segments.data(), expected.segments.size()) == 0,
          "relocated text and data");
  const std::size_t reloc_at = 28 + std::size_t{expected.t} + expected.d + expected.s;
  require(std::memcmp(area + 8 + reloc_at, data + reloc_at, size - reloc_at) == 0,
          "relocation information changed");
  return 0;
}
