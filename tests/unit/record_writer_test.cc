#include "image/record_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "image/output_set.h"
#include "input/expand.h"
#include "support/scratch_folder.h"

namespace brenlo {
namespace {

// The action of the expansion, removing a file that the expansion has
// already collected before the record writer looks it up.
struct removing_writer {
  record_writer writer;
  std::filesystem::path doomed;
};

int remove_then_write(void* context, const char* path) {
  auto& c = *static_cast<removing_writer*>(context);
  if (!c.doomed.empty()) {
    std::filesystem::remove(c.doomed);
    c.doomed.clear();
  }
  return write_record(&c.writer, path);
}

// The outputs are process-wide: whatever a case opened is closed behind it.
class RecordWriter : public testing::Test {
 protected:
  void TearDown() override { close_outputs(); }
};

TEST_F(RecordWriter, FileRemovedAfterExpansionIsReportedAndSkipped) {
  test::scratch_folder folder;
  folder.write("a.bin", "aa");
  folder.write("b.bin", "bb");
  folder.write("c.bin", "cc");
  const run_settings settings;
  removing_writer context{start_image(settings), folder / "b.bin"};
  open_output(outputs.abs_file, (folder / "ZKFILE.ABS").string().c_str());

  testing::internal::CaptureStdout();
  expand_argument((folder / "?.bin").string().c_str(), remove_then_write, &context);
  close_outputs();
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(printed, "Datei " + (folder / "b.bin").string() +
                         " konnte nicht ge\x94"
                         "ffnet werden\n");
  const test::bytes image = folder.read("ZKFILE.ABS");
  ASSERT_EQ(image.size(), 2u * 34u);
  EXPECT_EQ(image[0], 'a');
  EXPECT_EQ(image[34], 'c');
  EXPECT_EQ(context.writer.image_address, 0x206000u + 68u);
}

TEST(RecordTime, LaterTimesBecomeTheLimitAndNoneStaysNone) {
  EXPECT_EQ(limited_time(1800000000, 1700000000), 1700000000);
  EXPECT_EQ(limited_time(1700000000, 1700000000), 1700000000);
  EXPECT_EQ(limited_time(1600000000, 1700000000), 1600000000);
  EXPECT_EQ(limited_time(-1, 0), -1);
  EXPECT_EQ(limited_time(5, 0), 0);
  EXPECT_EQ(limited_time(0x7FFFFFFF, no_time_limit), 0x7FFFFFFF);
  EXPECT_EQ(limited_time(0x7FFFFFFF, 0x80000000LL), 0x7FFFFFFF);
}

}  // namespace
}  // namespace brenlo
