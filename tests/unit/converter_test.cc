#include "program/converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "brenlo/path_names.h"
#include "brenlo/record_header.h"
#include "support/program_file.h"

namespace brenlo {
namespace {

using test::bytes;

// The converted size, or -1 for a program refused.
long size_of(const conversion& c) {
  return c.result == conversion_result::converted ? static_cast<long>(c.size) : -1;
}

// Converts the program from a file in the scratch folder into a data area of
// the record writer's capacity. The symbols are dropped, so no listing lands
// in the test's current folder.
struct converted_file {
  explicit converted_file(test::program_file file, std::uint32_t text_address)
      : area(record_body_limit) {
    file.symbols.clear();
    const auto path = folder.write("P.APL", file.build());
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    testing::internal::CaptureStdout();
    size = size_of(
        convert_program(area.data(), area.size(), in, text_address, "P.APL", scratch, true));
    printed = testing::internal::GetCapturedStdout();
    std::fclose(in);
  }
  test::scratch_folder folder;
  bytes area;
  symbol_sort_scratch scratch;
  long size = 0;  // -1: refused
  std::string printed;
};

TEST(Converter, WorkedExampleHeaderAndSize) {
  const converted_file c(test::worked_example(), 0x206044);
  EXPECT_EQ(c.size, 4644);
  EXPECT_EQ(c.printed, "");
  const bytes expected_header = {0x60, 0x1B, 0, 0, 0x10, 0, 0, 0, 0x02, 0, 0,    0,
                                 0x03, 0,    0, 0, 0,    0, 0, 0, 0,    0, 0,    0x20,
                                 0x60, 0x44, 0, 0, 0,    0, 8, 0, 0,    0, 0x0A, 0};
  EXPECT_EQ(bytes(c.area.begin(), c.area.begin() + 36), expected_header);
  EXPECT_EQ(test::get_be32(c.area, 36 + 0x10), 0x206144u);
  EXPECT_EQ(test::get_be32(c.area, 36 + 0x14), 0x810u);
  EXPECT_EQ(test::get_be32(c.area, 36 + 0x118), 0xA00u);
}

// The test bodies below run in the scratch folder, where the listings land.
TEST(Converter, EveryTruncationIsConvertedOrRefusedAloud) {
  const test::program_file program = test::worked_example();
  const bytes whole = program.build();
  const std::size_t lengths_end = 28 + 0x1000 + 0x200 + 0x38;  // the lengths fit from here
  test::scratch_folder folder;
  const test::in_folder inside(folder.path());
  bytes area(record_body_limit);
  symbol_sort_scratch scratch;
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    folder.write("P.APL",
                 bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    std::FILE* in = std::fopen("P.APL", "rb");
    ASSERT_NE(in, nullptr);
    testing::internal::CaptureStdout();
    const long size =
        size_of(convert_program(area.data(), area.size(), in, 0x206044, "P.APL", scratch, true));
    const std::string printed = testing::internal::GetCapturedStdout();
    std::fclose(in);
    if (length < lengths_end) {
      ASSERT_EQ(size, -1) << length;
      ASSERT_EQ(printed, "Programmdatei P.APL fehlerhaft\n") << length;
      continue;
    }
    ASSERT_EQ(size, 4644) << length;
    ASSERT_EQ(printed, "") << length;
    // Fix-ups are made only once the stream holds a byte behind the offset.
    const std::uint32_t first = test::get_be32(area, 36 + 0x10);
    ASSERT_EQ(first, length > lengths_end + 4 ? 0x206144u : 0x100u) << length;
  }
}

// The listing's name is the program's up to its first dot, then ".SYM"; the
// converter keeps its own bound, whatever name it is given.
TEST(Converter, ListingNameIsBoundedByTheConverter) {
  const struct {
    const char* path;
    const char* listing;  // nullptr: refused
  } cases[] = {{"dir/ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS.SYM"},
               {"ABCDEFGHIJKLMNO.X.APL", "ABCDEFGHIJKLMNO.SYM"},
               {"ABCDEFGHIJKLMNOPQRST", nullptr},
               {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.APL", nullptr}};
  const bytes program = test::worked_example().build();
  test::scratch_folder folder;
  const test::in_folder inside(folder.path());
  bytes area(record_body_limit);
  symbol_sort_scratch scratch;
  for (const auto& c : cases) {
    folder.write("in", program);
    std::FILE* in = std::fopen("in", "rb");
    ASSERT_NE(in, nullptr);
    testing::internal::CaptureStdout();
    const long size =
        size_of(convert_program(area.data(), area.size(), in, 0x206044, c.path, scratch, true));
    const std::string printed = testing::internal::GetCapturedStdout();
    std::fclose(in);
    std::filesystem::remove("in");
    if (c.listing == nullptr) {
      EXPECT_EQ(size, -1) << c.path;
      EXPECT_EQ(printed, std::string("Dateiname ") + c.path + " zu lang\n");
      EXPECT_EQ(folder.entry_count(), 0) << c.path;
    } else {
      EXPECT_EQ(size, 4644) << c.path;
      EXPECT_TRUE(folder.exists(c.listing)) << c.path;
      std::filesystem::remove(folder / c.listing);
    }
  }
}

TEST(Converter, ProgramFilesAreKnownByTheirExtension) {
  const struct {
    const char* path;
    bool program;
  } cases[] = {{"a/prog.apl", true}, {"C:\\W\\P.ApL", true}, {".APL", true},
               {"P.X.APL", false},   {"APL", false},         {"old.apl\\readme", false}};
  for (const auto& c : cases) EXPECT_EQ(is_program_file(c.path), c.program) << c.path;
}

}  // namespace
}  // namespace brenlo
