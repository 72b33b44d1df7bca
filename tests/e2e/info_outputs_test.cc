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

// Every output path that is also a file the run reads (an input however
// spelled, through a link, from standard input; a listing it reads or
// looks for; a file of a --releases or --symbols folder) or another output
// is refused before anything is written: status 2, both named, the files
// read as they were. Beside each, a path that is none of them is written.
TEST_F(InfoOutputs, AnOutputIsNeverAnInput) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  pack({"BLANK.BIN", "VERSION.TXT", "BLINK.APL"});
  fs::create_directory(dir / "sub");
  fs::create_directory(dir / "syms");
  fs::create_directory(dir / "rel");
  fs::copy_file(dir / "BLINK.SYM", dir / "syms/BLINK.SYM");
  fs::copy_file(dir / "ZKFILE.ABS", dir / "rel/A.ABS");
  const char* const kept[] = {"ZKFILE.ABS", "ZKFILE.LWR", "BLINK.SYM", "syms/BLINK.SYM",
                              "rel/A.ABS"};
  std::vector<bytes> before;
  for (const char* name : kept) before.push_back(dir.read(name));
  const bool links = [this] {
    std::error_code failed;
    fs::create_symlink("ZKFILE.ABS", dir / "LINK.ABS", failed);
    if (!failed) fs::create_symlink("BLINK.SYM", dir / "LINK.SYM", failed);
    return !failed;
  }();
  struct output_case {
    std::vector<std::string> args;
    std::string refused, input;  // no input: refused names the file written
  };
  std::vector<output_case> cases = {
      {{"ZKFILE.ABS", "--export", "ihex", "ZKFILE.ABS"}, "ZKFILE.ABS", "ZKFILE.ABS"},
      {{"ZKFILE.ABS", "--export", "srec", "sub/../ZKFILE.ABS"}, "sub/../ZKFILE.ABS", "ZKFILE.ABS"},
      {{"ZKFILE.UPR", "ZKFILE.LWR", "--svg", "ZKFILE.LWR"}, "ZKFILE.LWR", "ZKFILE.LWR"},
      {{"--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR", "--export", "ihex", "ZKFILE.hex",
        "--lanes"},
       "ZKFILE.lower.hex",
       ""},
      {{"ZKFILE.ABS", "--against", "*.TXT", "--svg", "VERSION.TXT"}, "VERSION.TXT", "VERSION.TXT"},
      {{"ZKFILE.ABS", "--svg", "a.svg", "--export", "ihex", "./a.svg"}, "a.svg", "./a.svg"},
      // The listing beside the image, read for the ELF file's symbols and
      // for --where; a listing not there yet is one it looks for.
      {{"ZKFILE.ABS", "--export", "elf", "BLINK.SYM"}, "BLINK.SYM", "BLINK.SYM"},
      {{"ZKFILE.ABS", "-w", "2061b8", "--svg", "BLINK.SYM"}, "BLINK.SYM", "BLINK.SYM"},
      {{"ZKFILE.ABS", "-w", "2061b8", "--svg", "NEW.SYM"},
       "NEW.SYM: not written: it is a listing this run looks for in",
       "."},
      {{"ZKFILE.ABS", "--export", "ihex", "NEW.SYM"}, "NEW.SYM", ""},
      {{"ZKFILE.ABS", "-w", "2061b8", "--svg", "sub/NEW.SYM"}, "sub/NEW.SYM", ""},
      // A file of a folder the run reads.
      {{"ZKFILE.ABS", "--symbols", "syms", "--export", "ihex", "syms/BLINK.SYM"},
       "syms/BLINK.SYM",
       "syms/BLINK.SYM"},
      {{"ZKFILE.UPR", "ZKFILE.LWR", "--releases", "rel", "--svg", "rel/A.ABS"},
       "rel/A.ABS",
       "rel/A.ABS"},
      {{"ZKFILE.UPR", "ZKFILE.LWR", "--releases", "rel/", "--svg", "rel/chips.svg"},
       "rel/chips.svg",
       ""},
  };
  if (backslash_separates_folders) {
    // Windows' usual spelling: either separator, letters in either case.
    cases.push_back({{"ZKFILE.ABS", "--symbols", "syms", "--export", "ihex", "SYMS\\blink.sym"},
                     "SYMS\\blink.sym",
                     "syms/BLINK.SYM"});
    cases.push_back({{"ZKFILE.UPR", "ZKFILE.LWR", "--releases", "rel", "--svg", "REL\\a.abs"},
                     "REL\\a.abs",
                     "rel/A.ABS"});
  }
  if (links) {
    cases.push_back({{"LINK.ABS", "--svg", "ZKFILE.ABS"}, "ZKFILE.ABS", "LINK.ABS"});
    cases.push_back({{"ZKFILE.ABS", "--export", "ihex", "LINK.ABS"}, "LINK.ABS", "ZKFILE.ABS"});
    cases.push_back({{"ZKFILE.ABS", "-w", "2061b8", "--svg", "LINK.SYM"}, "LINK.SYM", "BLINK.SYM"});
  }
  for (const output_case& c : cases) {
    const tool_result r = info(c.args);
    if (c.input.empty()) {
      EXPECT_EQ(r.status, 0) << c.refused << r.err;
      EXPECT_TRUE(dir.exists(c.refused)) << c.refused;
      fs::remove(dir / c.refused);
      continue;
    }
    EXPECT_EQ(r.status, 2) << c.refused;
    EXPECT_EQ(r.out, "") << c.refused;
    EXPECT_NE(r.err.find(c.refused), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(" " + c.input + console_line_end), std::string::npos) << r.err;
    for (std::size_t i = 0; i < std::size(kept); ++i) {
      EXPECT_EQ(dir.read(kept[i]), before[i]) << kept[i] << " after " << c.refused;
    }
    EXPECT_FALSE(dir.exists("a.svg"));
    EXPECT_FALSE(dir.exists("NEW.SYM"));
  }
  if (links) {
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.ABS"));
    EXPECT_TRUE(fs::is_symlink(dir / "LINK.SYM"));
  }
  const tool_result piped = run_info_tool_reading(
      dir.path(), {"-", "--export", "ihex", "ZKFILE.ABS"}, (dir / "ZKFILE.ABS").string());
  if (piped.status != -2) {
    EXPECT_EQ(piped.status, 2);
    EXPECT_EQ(dir.read("ZKFILE.ABS"), before[0]);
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

// Nor through a link that leads to a file the run extracted, from beside
// the folder or inside it, or through another name of the folder; a link
// to a name it did not extract is written through.
TEST_F(InfoOutputs, NoLinkLeadsAnOutputOverAnExtractedFile) {
  fs::create_directory(dir / "out");
  std::error_code failed;
  fs::create_symlink("out/BLANK.BIN", dir / "ahead.svg", failed);
  if (failed) GTEST_SKIP() << "no symbolic links here: " << failed.message();
  fs::create_symlink("BLANK.BIN", dir / "out/inside.svg");
  fs::create_symlink("out", dir / "via");
  dir.write("out/OTHER.SVG", "old");
  fs::create_symlink("out/OTHER.SVG", dir / "other.svg");
  const struct {
    const char* output;
    int status;
  } cases[] = {
      {"ahead.svg", 2},     {"out/inside.svg", 2}, {"via/inside.svg", 2},
      {"via/blank.bin", 2}, {"other.svg", 0},
  };
  for (const auto& c : cases) {
    const tool_result r = info({"-q", "ZKFILE.ABS", "-x", "out", "--force", "--svg", c.output});
    EXPECT_EQ(r.status, c.status) << c.output << ": " << r.err;
    if (c.status == 2) {
      EXPECT_NE(
          r.err.find(std::string(c.output) + ": not written: it is a file this run extracted"),
          std::string::npos)
          << r.err;
    }
    EXPECT_EQ(dir.read("out/BLANK.BIN"), bytes(300, 0)) << c.output;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "other.svg"));
  EXPECT_NE(dir.read("out/OTHER.SVG"), to_bytes("old"));
}

// -x writes over no file the run reads, with --force too: not the image
// it reads, a source of --against, a file of a --releases folder, or a
// listing the run looks for. Beside each, --force replaces what is there,
// and a listing goes where no listing is looked for.
TEST_F(InfoOutputs, ExtractionNeverWritesOverAFileTheRunReads) {
  dir.write("ZKIMG.BIN", concat({record("ZKIMG.BIN", known_time, to_bytes("inner")),
                                 record("OTHER.TXT", known_time, to_bytes("other"))}));
  dir.write("L.ABS", record("X.SYM", known_time, to_bytes("no listing")));
  fs::create_directory(dir / "rel");
  fs::copy_file(dir / "ZKFILE.ABS", dir / "rel/ZK.ABS");
  dir.write("rel/VERSION.TXT", "old");
  const bytes image = dir.read("ZKIMG.BIN"), version = dir.read("VERSION.TXT");
  const struct {
    std::vector<std::string> args;
    std::string refused, written;  // records' names
  } cases[] = {
      {{"ZKIMG.BIN", "-x", ".", "--force"}, "ZKIMG.BIN", "OTHER.TXT"},
      {{"ZKFILE.ABS", "--against", "VERSION.TXT", "BLANK.BIN", "-x", ".", "--force"},
       "VERSION.TXT",
       ""},
      {{"ZKFILE.ABS", "-x", ".", "--force"}, "", "VERSION.TXT"},
      {{"ZKFILE.UPR", "ZKFILE.LWR", "--releases", "rel", "-x", "rel", "--force"},
       "VERSION.TXT",
       "rel/BLANK.BIN"},
      {{"L.ABS", "-w", "206000", "-x", "."}, "X.SYM", ""},
      {{"L.ABS", "-w", "206000", "-x", "out"}, "", "out/X.SYM"},
  };
  for (const auto& c : cases) {
    const tool_result r = info({c.args});
    const std::string what = c.args.front() + " -x " + c.args[c.args.size() - 2];
    if (!c.refused.empty()) {
      EXPECT_EQ(r.status, 1) << what << r.err;
      EXPECT_NE(r.out.find("record " + c.refused + ": not extracted: "), std::string::npos)
          << what << r.out;
    }
    if (!c.written.empty()) {
      EXPECT_TRUE(dir.exists(c.written)) << what;
    }
    EXPECT_EQ(dir.read("ZKIMG.BIN"), image) << what;
    EXPECT_EQ(dir.read("rel/VERSION.TXT"), to_bytes("old")) << what;
    EXPECT_FALSE(dir.exists("X.SYM")) << what;
    EXPECT_EQ(r.err, "") << what;
  }
  EXPECT_NE(info({"ZKIMG.BIN", "-x", ".", "--force"})
                .out.find(" is the input ZKIMG.BIN" + std::string(console_line_end)),
            std::string::npos);
  EXPECT_NE(info({"L.ABS", "-w", "206000", "-x", "."})
                .out.find(" is a listing this run looks for in ." + std::string(console_line_end)),
            std::string::npos);
  EXPECT_EQ(dir.read("VERSION.TXT"), version);
}

// A write that fails says the system's reason, whichever output it is, and
// leaves nothing of the run's behind.
TEST_F(InfoOutputs, AFailedWriteSaysTheSystemsReason) {
#ifndef _WIN32
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_directory(dir / "pat");
  for (const char* name : {"full.elf", "full.hex", "lanes.upper.hex", "pat/PATTERN.UPR"}) {
    fs::create_symlink("/dev/full", dir / name);
  }
  const struct {
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {{"ZKFILE.ABS", "--export", "elf", "full.elf"}, "full.elf"},
      {{"ZKFILE.ABS", "--export", "ihex", "full.hex"}, "full.hex"},
      {{"ZKFILE.ABS", "--export", "srec", "lanes.hex", "--lanes"}, "lanes.upper.hex"},
      {{"--chip", "27C64", "--make-pattern", "pat"}, "pat/PATTERN.UPR"},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.args);
    EXPECT_EQ(r.status, 2) << c.path;
    EXPECT_EQ(r.err, "brenlo-info: " + c.path + ": cannot write it (No space left on device)\n");
  }
  EXPECT_FALSE(dir.exists("lanes.lower.hex"));
  EXPECT_FALSE(dir.exists("pat/PATTERN.ABS"));
  EXPECT_FALSE(dir.exists("pat/PATTERN.LWR"));
  const tool_result out = run_info_tool_writing_to(dir.path(), {"ZKFILE.ABS"}, "/dev/full");
  EXPECT_EQ(out.status, 2);
  EXPECT_EQ(out.out, "brenlo-info: standard output: cannot write it (No space left on device)\n");
#else
  GTEST_SKIP() << "no full device here";
#endif
}

// A write past the file-size limit (ulimit -f) fails as a full disk does:
// the system's reason said, status 2, nothing left behind; the tool is not
// ended by the limit's signal.
TEST_F(InfoOutputs, AWritePastTheFileSizeLimitIsSaid) {
  const struct {
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {{"ZKFILE.ABS", "--export", "ihex", "out.hex"}, "out.hex"},
      {{"ZKFILE.ABS", "--export", "elf", "out.elf"}, "out.elf"},
      {{"ZKFILE.ABS", "-x", "x"}, "x/BLANK.BIN"},
  };
  for (const auto& c : cases) {
    const tool_result r = run_info_tool_within_file_size(dir.path(), c.args, 256);
    if (r.status == -2) GTEST_SKIP() << "no file-size limit for a process here";
    EXPECT_EQ(r.status, 2) << c.path;
    EXPECT_NE(r.err.find(c.path + ": cannot write it (File too large)"), std::string::npos)
        << r.err;
    EXPECT_FALSE(dir.exists(c.path)) << c.path;
  }
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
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
