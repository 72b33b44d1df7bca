#include "program/converter.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "brenlo/record_header.h"
#include "brenlo/run_settings.h"
#include "support/program_file.h"

namespace brenlo {
namespace {

using test::bytes;

// Converts the program from a file in the scratch folder into a data area of
// the record writer's capacity. The symbols are dropped, so no listing lands
// in the test's current folder.
struct conversion {
  explicit conversion(test::program_file file, std::uint32_t text_address) : area(data_area_capacity) {
    file.symbols.clear();
    const auto path = folder.write("P.APL", file.build());
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    testing::internal::CaptureStdout();
    size = convert_program(area.data(), area.size(), in, text_address, "P.APL");
    printed = testing::internal::GetCapturedStdout();
    std::fclose(in);
  }
  test::scratch_folder folder;
  bytes area;
  long size = 0;
  std::string printed;
};

TEST(Converter, WorkedExampleHeaderAndSize) {
  const conversion c(test::worked_example(), 0x206044);
  EXPECT_EQ(c.size, 4644);
  EXPECT_EQ(c.printed, "");
  const bytes expected_header = {0x60, 0x1B, 0, 0, 0x10, 0,    0, 0,    0x02, 0, 0, 0,
                                 0x03, 0,    0, 0,    0,    0,    0, 0,    0,    0, 0, 0x20,
                                 0x60, 0x44, 0, 0,    0,    0,    8, 0,    0,    0, 0x0A, 0};
  EXPECT_EQ(bytes(c.area.begin(), c.area.begin() + 36), expected_header);
  EXPECT_EQ(test::get_be32(c.area, 36 + 0x10), 0x206144u);
  EXPECT_EQ(test::get_be32(c.area, 36 + 0x14), 0x810u);
  EXPECT_EQ(test::get_be32(c.area, 36 + 0x118), 0xA00u);
}

TEST(Converter, ProgramTestFollowsExtensionAndSetting) {
  const struct {
    const char* path;
    bool program;
  } cases[] = {{"a/prog.apl", true}, {"C:\\W\\P.ApL", true}, {".APL", true},
               {"P.X.APL", false},  {"APL", false},        {"old.apl\\readme", false}};
  settings = run_settings{};
  for (const auto& c : cases) EXPECT_EQ(is_program_file(c.path), c.program) << c.path;
  settings.relocate = false;
  EXPECT_FALSE(is_program_file("prog.apl"));
  settings = run_settings{};
}

}  // namespace
}  // namespace brenlo
