#include "image/record_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brenlo/messages.h"
#include "driver/run.h"
#include "image/output_set.h"
#include "input/expand.h"
#include "support/program_file.h"
#include "support/scratch_folder.h"

namespace brenlo {
namespace {

// The action of the expansion, removing a file that the expansion has
// already collected before the record writer looks it up.
struct removing_writer {
  record_writer& writer;
  std::filesystem::path doomed;
};

bool remove_then_write(void* context, const char* path) {
  auto& c = *static_cast<removing_writer*>(context);
  if (!c.doomed.empty()) {
    std::filesystem::remove(c.doomed);
    c.doomed.clear();
  }
  return c.writer.write(path);
}

TEST(RecordWriter, FileRemovedAfterExpansionIsReportedAndSkipped) {
  test::scratch_folder folder;
  folder.write("a.bin", "aa");
  folder.write("b.bin", "bb");
  folder.write("c.bin", "cc");
  const run_settings settings;
  output_set outputs;
  ASSERT_TRUE(outputs.open(output_file::image, (folder / "ZKFILE.ABS").string().c_str()));
  record_writer writer(settings, outputs);
  removing_writer context{writer, folder / "b.bin"};

  testing::internal::CaptureStdout();
  argument_expander expander;
  EXPECT_TRUE(expander.expand((folder / "?.bin").string().c_str(), remove_then_write, &context));
  EXPECT_TRUE(outputs.close());
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(printed, "Datei " + (folder / "b.bin").string() +
                         " konnte nicht ge\x94"
                         "ffnet werden\n");
  const test::bytes image = folder.read("ZKFILE.ABS");
  ASSERT_EQ(image.size(), 2u * 34u);
  EXPECT_EQ(image[0], 'a');
  EXPECT_EQ(image[34], 'c');
  EXPECT_EQ(writer.image_address(), 0x206000u + 68u);
}

// Runs of the whole tool in one process, in a scratch folder.
std::vector<char*> words_of(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return argv;
}

TEST(Run, SecondRunInTheSameProcessGivesTheSameImage) {
  test::scratch_folder folder;
  const test::in_folder inside(folder.path());
  folder.write("a.bin", "abc");
  folder.write("P.APL", test::worked_example().build());
  std::vector<std::string> words = {"brenlo", "-s", "a.bin", "P.APL"};
  std::vector<test::bytes> outputs;
  for (int round = 0; round < 2; ++round) {
    std::vector<char*> argv = words_of(words);
    EXPECT_EQ(run(static_cast<int>(words.size()), argv.data()), run_status::finished);
    for (const char* name : {"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR", "P.SYM"}) {
      outputs.push_back(folder.read(name));
    }
  }
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(outputs[i], outputs[i + 4]) << i;
  EXPECT_EQ(outputs[0].size(), 32u + 4u + 32u + 4644u);
}

TEST(Run, OutputThatCannotBeOpenedEndsTheRunWithStatusOne) {
  test::scratch_folder folder;
  const test::in_folder inside(folder.path());
  folder.write("a.bin", "abc");
  folder.make_folder("ZKFILE.LWR");
  std::vector<std::string> words = {"brenlo", "-s", "a.bin"};
  std::vector<char*> argv = words_of(words);
  testing::internal::CaptureStdout();
  const run_status status = run(static_cast<int>(words.size()), argv.data());
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string(msg::output_open_failed) + "Ausgabedatei ZKFILE.UPR entfernt\n");
  EXPECT_EQ(status, run_status::output_failed);
  EXPECT_EQ(exit_status(status), 1);
  EXPECT_FALSE(folder.exists("ZKFILE.ABS"));
  EXPECT_FALSE(folder.exists("ZKFILE.UPR"));
}

// After a failure each output is taken back by what the run found there:
// one it created is removed (through a link, the link's target), one that
// was there is emptied; a device is left alone, and a file put in the
// name's place since is not touched, but said.
TEST(OutputSet, DiscardTakesBackWhatTheRunOpened) {
  namespace fs = std::filesystem;
  enum class before { nothing, file, link_to_nothing, link_to_file, device, replaced };
  const struct {
    before was;
    const char* said;  // %s: the name, or the link's target
    bool left;         // the file still there (then empty)
  } cases[] = {
      {before::nothing, "Ausgabedatei %s entfernt\n", false},
      {before::file, "Ausgabedatei %s geleert\n", true},
      {before::link_to_nothing, "Ausgabedatei %s entfernt\n", false},
      {before::link_to_file, "Ausgabedatei %s geleert\n", true},
      {before::device, "", true},
      {before::replaced, "Ausgabedatei %s konnte nicht entfernt werden\n", true},
  };
  for (const auto& c : cases) {
    const bool link = c.was == before::link_to_nothing || c.was == before::link_to_file ||
                      c.was == before::device;
#ifdef _WIN32
    // Links need rights a test may not have there, and an open file
    // cannot be replaced.
    if (link || c.was == before::replaced) continue;
#endif
    test::scratch_folder root;
    root.make_folder("run");
    const test::in_folder inside(root / "run");
    if (c.was == before::file) root.write("run/ZKFILE.ABS", "older bytes");
    if (c.was == before::link_to_file) root.write("T", "older bytes");
    if (link) fs::create_symlink(c.was == before::device ? "/dev/null" : "../T", "ZKFILE.ABS");
    const std::string file = link && c.was != before::device
                                 ? (fs::canonical(root.path()) / "T").string()
                                 : std::string("ZKFILE.ABS");

    output_set outputs;
    ASSERT_TRUE(outputs.open(output_file::image, "ZKFILE.ABS"));
    const unsigned char bytes[] = {1, 2, 3};  // still in the stream's buffer
    ASSERT_TRUE(outputs.write(output_file::image, bytes, sizeof bytes));
    if (c.was == before::replaced) {
      fs::remove("ZKFILE.ABS");
      root.write("run/ZKFILE.ABS", "new");
    }
    testing::internal::CaptureStdout();
    outputs.discard();
    char said[512];
    std::snprintf(said, sizeof said, c.said, file.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), said) << file;

    if (link) {
      EXPECT_TRUE(fs::is_symlink("ZKFILE.ABS")) << file;
    }
    EXPECT_EQ(fs::exists(file), c.left) << file;
    if (c.was == before::replaced) {
      EXPECT_EQ(root.read("run/ZKFILE.ABS"), test::to_bytes("new"));
    } else if (c.left && c.was != before::device) {
      EXPECT_TRUE(fs::is_empty(file)) << file;
    }
  }
}

#ifndef _WIN32
// Each output in turn on a full disk (/dev/full): the write or the close
// that fails is said once, and the writer says that the run must end.
TEST(RecordWriter, OutputOnAFullDiskFailsAloud) {
  const struct {
    const char* full;  // the output on /dev/full
    std::size_t size;  // of the one file packed
    bool write_fails;  // else the close does: the bytes fit a stdio buffer
  } cases[] = {
      {"ZKFILE.ABS", 100000, true}, {"ZKFILE.UPR", 100000, true}, {"ZKFILE.LWR", 100000, true},
      {"ZKFILE.ABS", 10, false},    {"ZKFILE.LWR", 10, false},    {"P.SYM", 0, false},
  };
  for (const auto& c : cases) {
    test::scratch_folder folder;
    const test::in_folder inside(folder.path());
    std::filesystem::create_symlink("/dev/full", folder / c.full);
    const std::string file = c.size == 0 ? "P.APL" : "a.bin";
    if (c.size == 0) {
      folder.write(file, test::worked_example().build());
    } else {
      folder.write(file, std::string(c.size, 'x'));
    }
    run_settings settings;
    settings.split_output = true;
    output_set outputs;
    ASSERT_TRUE(outputs.open(output_file::upper_lane, "ZKFILE.UPR"));
    ASSERT_TRUE(outputs.open(output_file::lower_lane, "ZKFILE.LWR"));
    ASSERT_TRUE(outputs.open(output_file::image, "ZKFILE.ABS"));
    record_writer writer(settings, outputs);

    testing::internal::CaptureStdout();
    const bool written = writer.write(file.c_str());
    const bool closed = written && outputs.close();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(written, !c.write_fails && c.size != 0) << c.full;
    EXPECT_FALSE(closed) << c.full;
    EXPECT_EQ(printed, msg::output_write_failed) << c.full;
  }
}
#endif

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
