#include "image/record_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brenlo/output_set.h"
#include "brenlo/run_settings.h"
#include "image/output_set.h"
#include "input/expand.h"
#include "support/scratch_folder.h"

namespace brenlo {
namespace {

std::filesystem::path doomed;

// The action of the expansion, removing a file that the expansion has
// already collected before the record writer looks it up.
int remove_then_write(const char* path) {
  if (!doomed.empty()) {
    std::filesystem::remove(doomed);
    doomed.clear();
  }
  return write_record(path);
}

TEST(RecordWriter, FileRemovedAfterExpansionIsReportedAndSkipped) {
  test::scratch_folder folder;
  folder.write("a.bin", "aa");
  folder.write("b.bin", "bb");
  folder.write("c.bin", "cc");
  doomed = folder / "b.bin";
  settings = run_settings{};
  open_output(outputs.abs_file, (folder / "ZKFILE.ABS").string().c_str());

  testing::internal::CaptureStdout();
  expand_argument((folder / "?.bin").string().c_str(), remove_then_write);
  close_outputs();
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(printed, "Datei " + (folder / "b.bin").string() + " konnte nicht ge\x94" "ffnet werden\n");
  const test::bytes image = folder.read("ZKFILE.ABS");
  ASSERT_EQ(image.size(), 2u * 34u);
  EXPECT_EQ(image[0], 'a');
  EXPECT_EQ(image[34], 'c');
  EXPECT_EQ(settings.image_address, 0x206000u + 68u);
  settings = run_settings{};
}

}  // namespace
}  // namespace brenlo
