#include "program/relocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "program/converter.h"
#include "support/program_file.h"

namespace brenlo {
namespace {

using test::bytes;

// A program loaded as the converter loads it: header buffer and the bytes
// behind the program header.
struct loaded_program {
  explicit loaded_program(const test::program_file& file, std::uint32_t text_address = 0x206044) {
    const bytes all = file.build();
    std::memcpy(header, all.data(), 28);
    body.assign(all.begin() + 28, all.end());
    body.resize(body.size() + 16, 0xEE);  // room that does not belong to the file
    usable = describe_program(view, header, body.data(), all.size() - 28, text_address);
  }
  std::uint32_t longword(std::size_t offset) const { return test::get_be32(body, offset); }

  unsigned char header[36] = {};
  bytes body;
  program_view view;
  bool usable = false;
};

TEST(Relocation, WalkOfTheStream) {
  // With values beyond T + D + B left untouched, use values inside the text
  // so that each fix-up adds text_base once.
  struct walk_case {
    const char* label;
    std::uint32_t first;
    bytes stream;
    std::map<std::size_t, int> fixups;  // offset -> times fixed up
  };
  const walk_case cases[] = {
      {"worked example", 0x10, {4, 1, 6, 0}, {{0x10, 1}, {0x14, 1}, {0x118, 1}}},
      {"zeros repeat", 0x10, {4, 0, 0}, {{0x10, 1}, {0x14, 2}}},
      {"last byte never fixes up", 0x10, {4}, {{0x10, 1}}},
      {"one byte of any value", 0x20, {0xFF}, {{0x20, 1}}},
      {"one byte 1", 0x20, {1}, {{0x20, 1}}},
      {"trailing run of ones", 0x10, {4, 1, 1}, {{0x10, 1}, {0x14, 1}}},
      {"first fix-up at 0", 0, {8, 0}, {{0, 1}, {8, 1}}},
      {"empty stream", 0x10, {}, {}},
  };
  for (const auto& c : cases) {
    test::program_file file;
    file.text = bytes(0x200, 0);
    for (const auto& [offset, times] : c.fixups) test::put_be32(file.text, offset, 0x20);
    file.first_fixup = c.first;
    file.stream = c.stream;
    // A small text base keeps a fixed-up value inside the text, so a second
    // fix-up of the same longword shows.
    loaded_program p(file, 0x40);
    ASSERT_TRUE(p.usable) << c.label;
    ASSERT_TRUE(fixups_in_bounds(p.view)) << c.label;
    relocate_program(p.view);
    for (std::size_t o = 0; o + 4 <= 0x200; o += 4) {
      const auto it = c.fixups.find(o);
      const std::uint32_t expected =
          it == c.fixups.end() ? 0 : 0x20 + 0x40u * static_cast<std::uint32_t>(it->second);
      EXPECT_EQ(p.longword(o), expected) << c.label << " at " << o;
    }
  }
}

// Each value a fixed-up longword can hold, and what it becomes; the bss
// placed apart from the data, so that every range shows its own base.
TEST(Relocation, FixedUpValueRanges) {
  const struct {
    std::uint32_t v, expected;
  } cases[] = {
      {0, 0x206044},  {0xFF, 0x206143}, {0x100, 0x800}, {0x13F, 0x83F},           {0x140, 0xA00},
      {0x1BF, 0xA7F}, {0x1C0, 0xA80},   {0x1C1, 0x1C1}, {0xFFFFFFFF, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    test::program_file file;
    file.text = bytes(0x100, 0);
    file.data = bytes(0x40, 0);
    file.bss = 0x80;
    test::put_be32(file.text, 0, c.v);
    file.first_fixup = 0;
    file.stream = {0};
    loaded_program p(file, 0x206044);
    p.view.data_base = 0x800;
    p.view.bss_base = 0xA00;
    const bool beyond = c.v == c.expected && c.v >= 0x1C1;
    EXPECT_EQ(relocate_program(p.view), beyond ? 1u : 0u) << c.v;
    EXPECT_EQ(p.longword(0), c.expected) << c.v;
  }
}

TEST(Relocation, BasesAreCompletedEvenWithoutStream) {
  test::program_file file;
  file.text = bytes(0x10, 0);
  file.data = bytes(0x6, 0);
  for (const bool with_offset : {false, true}) {
    if (with_offset) file.first_fixup = 0;  // four bytes, no stream: reloc_bytes 0
    loaded_program p(file, 0x300);
    EXPECT_EQ(p.view.reloc_bytes, with_offset ? 0 : -4);
    const bytes before = p.body;
    relocate_program(p.view);
    EXPECT_EQ(p.body, before);
    EXPECT_EQ(p.view.data_base, 0x800u);
    EXPECT_EQ(p.view.bss_base, 0x806u);

    p.view.data_base = 0;
    p.view.bss_base = 0;
    relocate_program(p.view);
    EXPECT_EQ(p.view.data_base, 0x310u);
    EXPECT_EQ(p.view.bss_base, 0x316u);
  }
}

TEST(Relocation, FixupsMustLieInTextAndData) {
  struct bound_case {
    std::uint32_t first;
    bytes stream;
    bool inside;
  };
  // T + D = 0x20.
  const bound_case cases[] = {
      {0x1C, {0}, true},         // the last longword of the data
      {0x1D, {0}, false},        // reaches one byte past it
      {0xFFFFFFFE, {0}, false},  // o + 4 must not wrap to look small
      {0x10, {0x0C, 0}, true},  {0x10, {0x0D, 0}, false},
      {0x10, {0x20}, true},  // a last byte leads to no fix-up
      {0x10, {1, 1}, true},  // neither do the ones of a trailing run
      {0x10, {1, 4, 0}, false},
  };
  for (const auto& c : cases) {
    test::program_file file;
    file.text = bytes(0x18, 0);
    file.data = bytes(0x8, 0);
    file.first_fixup = c.first;
    file.stream = c.stream;
    loaded_program p(file);
    EXPECT_EQ(fixups_in_bounds(p.view), c.inside) << std::hex << c.first;
  }
}

TEST(Relocation, ViewNeedsTheLengthsLoaded) {
  test::program_file file;
  file.text = bytes(0x10, 0);
  file.data = bytes(0x10, 0);
  file.symbols = {{"a", 0x0200, 0}};
  EXPECT_TRUE(loaded_program(file).usable);
  file.symbol_length = 15;
  EXPECT_FALSE(loaded_program(file).usable);
  file.symbol_length.reset();
  file.text_length = 0xFFFFFFF0;  // the sum wraps to a small number
  file.data_length = 0x20;
  EXPECT_FALSE(loaded_program(file).usable);
}

}  // namespace
}  // namespace brenlo
