// brenlo-info's outputs (--export, --svg, -x, standard output): written
// whole or not at all, never over an input, and nothing removed that the
// run did not make.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/info_case.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;

class InfoOutputs : public info_case {
 protected:
  void SetUp() override { pack_two_files(); }
};

// Every output path that is also an input (however spelled, through a
// link, from standard input) or another output is refused before anything
// is written: status 2, both named, the inputs as they were.
TEST_F(InfoOutputs, AnOutputIsNeverAnInput) {
  const bytes image = dir.read("ZKFILE.ABS"), lower = dir.read("ZKFILE.LWR");
  fs::create_directory(dir / "sub");
  const bool links = [this] {
    std::error_code failed;
    fs::create_symlink("ZKFILE.ABS", dir / "LINK.ABS", failed);
    return !failed;
  }();
  const struct {
    std::vector<std::string> args;
    std::string refused, input;
  } cases[] = {
      {{"ZKFILE.ABS", "--export", "ihex", "ZKFILE.ABS"}, "ZKFILE.ABS", "ZKFILE.ABS"},
      {{"ZKFILE.ABS", "--export", "srec", "sub/../ZKFILE.ABS"}, "sub/../ZKFILE.ABS", "ZKFILE.ABS"},
      {{"ZKFILE.UPR", "ZKFILE.LWR", "--svg", "ZKFILE.LWR"}, "ZKFILE.LWR", "ZKFILE.LWR"},
      {{"--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR", "--export", "ihex", "ZKFILE.hex",
        "--lanes"},
       "ZKFILE.lower.hex",
       ""},
      {{"ZKFILE.ABS", "--against", "*.TXT", "--svg", "VERSION.TXT"}, "VERSION.TXT", "VERSION.TXT"},
      {{"ZKFILE.ABS", "--svg", "a.svg", "--export", "ihex", "./a.svg"}, "a.svg", "./a.svg"},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.args);
    if (c.input.empty()) {
      // ZKFILE.lower.hex is no input: written.
      EXPECT_EQ(r.status, 0) << c.refused;
      continue;
    }
    EXPECT_EQ(r.status, 2) << c.refused;
    EXPECT_EQ(r.out, "") << c.refused;
    EXPECT_NE(r.err.find(c.refused), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" " + c.input + console_line_end), std::string::npos) << r.err;
    EXPECT_EQ(dir.read("ZKFILE.ABS"), image);
    EXPECT_EQ(dir.read("ZKFILE.LWR"), lower);
    EXPECT_FALSE(dir.exists("a.svg"));
  }
  if (links) {
    EXPECT_EQ(info({"LINK.ABS", "--svg", "ZKFILE.ABS"}).status, 2);
    EXPECT_EQ(info({"ZKFILE.ABS", "--export", "ihex", "LINK.ABS"}).status, 2);
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.ABS"));
    EXPECT_EQ(dir.read("ZKFILE.ABS"), image);
  }
  const tool_result piped = run_info_tool_reading(
      dir.path(), {"-", "--export", "ihex", "ZKFILE.ABS"}, (dir / "ZKFILE.ABS").string());
  if (piped.status != -2) {
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(dir.read("ZKFILE.ABS"), image);
  }
}

// An output in the folder -x fills is not written over a file the run
// extracted; beside them it is.
TEST_F(InfoOutputs, AnOutputIsNeverAnExtractedFile) {
  const tool_result over =
      info({"-q", "ZKFILE.ABS", "-x", "out", "--export", "ihex", "out/blank.bin"});
  EXPECT_EQ(over.status, 2);
  EXPECT_NE(over.err.find("out/blank.bin: not written: it is a file this run extracted"),
            std::string::npos)
      << over.err;
  EXPECT_EQ(dir.read("out/BLANK.BIN"), bytes(300, 0));
  const tool_result beside = info({"-q", "ZKFILE.ABS", "-x", "more", "--svg", "more/chips.svg"});
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_TRUE(dir.exists("more/chips.svg"));
  EXPECT_EQ(dir.read("more/BLANK.BIN"), bytes(300, 0));
}

// Whatever is at an output's path: a regular file is replaced only whole
// (no temporary file stays behind), a link's target is written and the
// link kept, a device written to and kept, a folder refused and kept.
// A record that is not extracted (cut short, or damaged) leaves the file of
// its name as it was, with --force too: --force replaces a file only with
// a record that is written.
TEST_F(InfoOutputs, ARecordNotExtractedLeavesItsFileAlone) {
  bytes image = dir.read("ZKFILE.ABS");
  image.resize(332 + 32 + 3);  // VERSION.TXT's body cut after 3 bytes
  dir.write("CUT.ABS", image);
  fs::create_directory(dir / "out");
  dir.write("out/VERSION.TXT", "kept");
  const tool_result r = info({"-q", "CUT.ABS", "-x", "out", "--force"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("out/VERSION.TXT"), to_bytes("kept"));
  EXPECT_EQ(dir.read("out/BLANK.BIN"), bytes(300, 0));
}

TEST_F(InfoOutputs, AFailedWriteRemovesOnlyWhatTheRunMade) {
  dir.write("old.hex", "old");
  ASSERT_EQ(info({"-q", "ZKFILE.ABS", "--export", "ihex", "old.hex"}).status, 0);
  const bytes hex = dir.read("old.hex");
  EXPECT_EQ(std::string(hex.begin(), hex.begin() + 1), ":");
  // A faulty image is not exported: the file there stays as it was.
  append("ZKFILE.ABS", to_bytes("junk"));
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--export", "ihex", "old.hex"}).status, 1);
  EXPECT_EQ(dir.read("old.hex"), hex);
  pack({"BLANK.BIN", "VERSION.TXT"});

  fs::create_directory(dir / "folder");
  const tool_result folder = info({"-q", "ZKFILE.ABS", "--svg", "folder"});
  EXPECT_EQ(folder.status, 2);
  EXPECT_NE(folder.err.find("folder: cannot write it ("), std::string::npos) << folder.err;
  EXPECT_TRUE(fs::is_directory(dir / "folder"));

  // No name: "outdir/" would make the hidden files outdir/.upper and .lower.
  const tool_result nameless = info({"-q", "ZKFILE.ABS", "--export", "ihex", "folder/", "--lanes"});
  EXPECT_EQ(nameless.status, 2);
  EXPECT_EQ(dir.read("old.hex"), hex);
  EXPECT_EQ(fs::directory_iterator(dir / "folder"), fs::directory_iterator());

  // A missing folder: the system's reason.
  const tool_result missing = info({"-q", "ZKFILE.ABS", "--export", "ihex", "none/out.hex"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none/out.hex: cannot write it (No such file or directory)"),
            std::string::npos)
      << missing.err;
  EXPECT_FALSE(dir.exists("none"));
#ifndef _WIN32
  dir.write("real.svg", "old");
  fs::create_symlink("real.svg", dir / "link.svg");
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--svg", "link.svg"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "link.svg"));
  EXPECT_NE(dir.read("real.svg"), to_bytes("old"));
  // A device: written to, never removed, whether the write works or not.
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--export", "srec", "/dev/null"}).status, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", dir / "full.svg");
    const tool_result full = info({"-q", "ZKFILE.ABS", "--svg", "full.svg"});
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("full.svg: cannot write it (No space left on device)"),
              std::string::npos)
        << full.err;
    EXPECT_TRUE(fs::is_symlink(dir / "full.svg"));
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
#endif
  // Nothing but what was asked for is left in the folder.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  for (const std::string& name : names) {
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_NE(name.front(), '.') << name;
  }
}

// brenlo removes after a failed write only the regular files it opened:
// an image name that is a link to a device keeps the link and the device.
TEST_F(InfoOutputs, BrenloRemovesOnlyRegularFilesItOpened) {
#ifndef _WIN32
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::remove(dir / "ZKFILE.ABS");
  fs::create_symlink("/dev/full", dir / "ZKFILE.ABS");
  const tool_result r = brenlo({"BLANK.BIN"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(fs::is_symlink(dir / "ZKFILE.ABS"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
#else
  GTEST_SKIP() << "no device to write to here";
#endif
}

}  // namespace
}  // namespace brenlo::test
