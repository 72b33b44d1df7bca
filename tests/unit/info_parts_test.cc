// The parts of brenlo-info below its run: chip sizes, the names extraction
// takes, lanes of different lengths, and the symbol listings' lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "checks/chip_size.h"
#include "extract/extract_name.h"
#include "support/scratch_folder.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "where/sym_table.h"

namespace brenlo::info {
namespace {

TEST(ChipSize, BytesUnitsAndParts) {
  const struct {
    const char* text;
    std::uint64_t bytes;  // 0: refused
  } cases[] = {
      {"131072", 131072},
      {"128K", 131072},
      {"128k", 131072},
      {"1M", 1048576},
      {"27C010", 131072},
      {"27c020", 262144},
      {"27C040", 524288},
      {"27C080", 1048576},
      {"27C512", 65536},
      {"27C4001", 524288},
      {"27C011", 0},
      {"0", 0},
      {"", 0},
      {"12KB", 0},
      {"K", 0},
      {"-1", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    const auto size = read_chip_size(c.text);
    EXPECT_EQ(size.value_or(0), c.bytes) << c.text;
  }
}

TEST(ExtractName, OnlyPlainNamesAreWritten) {
  for (const char* good : {"a.bin", "BLINK.APL", "x", ".hidden", "icon.bin", "COM0", "\xE4.txt"}) {
    EXPECT_EQ(unsafe_name_reason(good), nullptr) << good;
  }
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "c:d", "../x", "a\x01", "a\x7F", "a*", "a?",
                          "a|b", "x.", "x ", "CON", "con.bin.txt", "nul.txt", "Com1", "LPT9.bin"}) {
    EXPECT_NE(unsafe_name_reason(bad), nullptr) << bad;
  }
}

// Lanes of different lengths: the image ends with the shorter; the rest of
// the longer must be erased.
TEST(LaneMerge, LongerLaneMustBeErasedBehindTheShorter) {
  const struct {
    std::string upper, lower;
    std::string image;
    bool not_erased;
    std::uint64_t offset;
  } cases[] = {
      {"ace", "bdf", "abcdef", false, 0},          {"ace\xFF\xFF", "bdf", "abcdef", false, 0},
      {"ace", "bdf\xFF", "abcdef", false, 0},      {"ace\xFFx", "bdf", "abcdef", true, 8},
      {"ace", "bdf\xFF\xFFy", "abcdef", true, 11},
  };
  for (const auto& c : cases) {
    test::scratch_folder folder;
    input_file upper(folder.write("A.UPR", c.upper).string());
    input_file lower(folder.write("A.LWR", c.lower).string());
    ASSERT_TRUE(upper.open() && lower.open());
    lane_merge lanes(upper, lower);
    unsigned char image[64] = {};
    const std::size_t got = lanes.read(image, sizeof image);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image), got), c.image) << c.upper;
    EXPECT_EQ(lanes.longer_lane_not_erased(), c.not_erased) << c.upper;
    if (c.not_erased) {
      EXPECT_EQ(lanes.not_erased_offset(), c.offset) << c.upper;
    }
    EXPECT_EQ(upper.sums().bytes, c.upper.size());
  }
}

// One entry line with the given value and type fields, read as a listing:
// the symbol, or nothing when the reader calls the line not brenlo's.
std::optional<symbol> read_one(const test::scratch_folder& folder, const std::string& value,
                               const std::string& type, const std::string& word = "TEXT    ") {
  const std::string line = "\tloop         " + word + " " + value + " " + type + "\r\n";
  folder.write("P.SYM", "\tSymbol       Typ      Wert    \r\n\r\n" + line);
  symbol_table table;
  std::string buffer;
  if (read_sym_file((folder / "P.SYM").string(), table, buffer)) return std::nullopt;
  if (table.all.size() != 1) return std::nullopt;
  return table.all[0];
}

TEST(SymbolTable, HexFieldsAreReadOnlyAsTheListingWritesThem) {
  const struct {
    const char* value;
    const char* type;
    std::int64_t expected;  // -1: not a line of brenlo's
  } cases[] = {
      {"  206044", "0200", 0x206044},   {"       0", "0200", 0},
      {"ffffffff", "0200", 0xffffffff}, {"12345678", "0200", 0x12345678},
      {"9abcdef0", "0200", 0x9abcdef0}, {"        ", "0200", -1},
      {"  006044", "0200", -1},         {"       0", " 200", -1},
      {" 20 6044", "0200", -1},         {"  2060g4", "0200", -1},
      {"  20604A", "0200", -1},         {"\x80 206044", "0200", -1},
      {"  206044", "02 0", -1},         {"  206044", "    ", -1},
      {"  206044", "020G", -1},         {"       a", "0a00", 10},
      {"0000000a", "0a00", -1},
  };
  test::scratch_folder folder;
  for (const auto& c : cases) {
    const std::optional<symbol> s = read_one(folder, c.value, c.type);
    if (c.expected < 0) {
      EXPECT_FALSE(s.has_value()) << c.value << "|" << c.type;
    } else {
      ASSERT_TRUE(s.has_value()) << c.value << "|" << c.type;
      EXPECT_EQ(s->value, static_cast<std::uint32_t>(c.expected)) << c.value;
      EXPECT_EQ(s->section_bits, 0x200) << c.value;
    }
  }
  // Every value the writer can print reads back as itself.
  std::uint32_t seed = 99;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245 + 12345;
    const std::uint32_t v = seed >> (i % 32);
    char field[16];
    std::snprintf(field, sizeof field, "%8lx", static_cast<unsigned long>(v));
    const std::optional<symbol> s = read_one(folder, field, "0200");
    ASSERT_TRUE(s.has_value()) << field;
    ASSERT_EQ(s->value, v) << field;
  }
}

}  // namespace
}  // namespace brenlo::info
