// brenlo-info's command line: each option takes its own words and no more,
// the inputs stand anywhere but behind --against, on every system; and a
// verdict only where the bytes give one.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/info_case.h"

namespace brenlo::test {
namespace {

class InfoCommandLine : public info_case {
 protected:
  void SetUp() override {
    pack_two_files();
    // The lower chip with one bit flipped.
    bytes lower = dir.read("ZKFILE.LWR");
    lower[10] ^= 0x04;
    dir.write("u13.bin", lower);
    file("crash.txt", "PC=0x206010\n");
  }
};

// The same run however the words are ordered: an input behind an option is
// still an input, never a second read of a chip or a second address.
TEST_F(InfoCommandLine, OptionsTakeOneWordEachWhereverTheInputsStand) {
  const struct {
    std::vector<std::string> words, same_as;
  } cases[] = {
      {{"-q", "--upper", "ZKFILE.UPR", "--lower", "u13.bin", "ZKFILE.ABS"},
       {"ZKFILE.ABS", "--upper", "ZKFILE.UPR", "--lower", "u13.bin", "-q"}},
      {{"-q", "-w", "206010", "ZKFILE.ABS"}, {"-q", "ZKFILE.ABS", "-w", "206010"}},
      {{"-q", "--where-in", "crash.txt", "ZKFILE.ABS"},
       {"-q", "ZKFILE.ABS", "--where-in", "crash.txt"}},
      {{"-q", "--symbols", ".", "ZKFILE.ABS", "-w", "206010"},
       {"-q", "ZKFILE.ABS", "--symbols", ".", "-w", "206010"}},
      {{"--upper", "ZKFILE.UPR", "ZKFILE.LWR"}, {"ZKFILE.LWR", "--upper", "ZKFILE.UPR"}},
      {{"--upper=ZKFILE.UPR", "--lower=ZKFILE.LWR", "ZKFILE.ABS"},
       {"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"}},
      {{"--export", "ihex", "o.hex", "-q", "ZKFILE.ABS"},
       {"-q", "ZKFILE.ABS", "--export", "ihex", "o.hex"}},
      {{"-q", "--against", "BLANK.BIN", "VERSION.TXT", "--upper", "ZKFILE.UPR", "--lower",
        "u13.bin", "ZKFILE.ABS"},
       {"-q", "ZKFILE.ABS", "--upper", "ZKFILE.UPR", "--lower", "u13.bin", "--against", "BLANK.BIN",
        "VERSION.TXT"}},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.words), reference = info(c.same_as);
    EXPECT_NE(r.status, 2) << c.words[1] << ": " << r.err;
    EXPECT_EQ(r.status, reference.status) << c.words[1];
    EXPECT_EQ(r.out, reference.out) << c.words[1];
  }
  // The flipped bit is found whichever way round.
  EXPECT_EQ(info(cases[0].words).status, 1);
}

// A word for an option that takes one is never taken by another option;
// too many, too few or a wrong word is a usage error that says why.
TEST_F(InfoCommandLine, WrongWordsAreUsageErrorsThatSayWhy) {
  const struct {
    std::vector<std::string> words;
    std::string said;
  } cases[] = {
      {{"ZKFILE.ABS", "--export", "bin", "o.bin"},
       "the format is ihex (Intel HEX), srec (S-records) or elf"},
      {{"ZKFILE.ABS", "--export", "elf", "o.elf", "--lanes"}, "--lanes does not apply"},
      {{"--chip", "27C010", "--make-pattern", "p", "ZKFILE.ABS"}, "give --chip PART and no inputs"},
      {{"--make-pattern", "p"}, "give --chip PART and no inputs"},
      // Each option that reads or writes a file of its own, or sets what
      // only an image is read by: a usage error, not passed by.
      {{"--chip", "27C010", "--make-pattern", "p", "--where-in", "p/PATTERN.ABS"},
       "--where-in does not apply to --make-pattern DIR"},
      {{"--chip", "27C010", "--make-pattern", "p", "--svg", "p/PATTERN.UPR"},
       "--svg does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "--export", "ihex", "p/PATTERN.LWR"},
       "--export does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "-w", "206000"},
       "--where does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "--against", "ZKFILE.ABS"},
       "--against does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "--releases", "ZKFILE.ABS"},
       "--releases does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "-x", "out"},
       "--extract does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "--symbols", "."},
       "--symbols does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "--fill", "00"},
       "--fill does not apply to --make-pattern"},
      {{"--chip", "27C010", "--make-pattern", "p", "-a", "206000"},
       "--address does not apply to --make-pattern"},
      {{"ZKFILE.ABS", "--export", "ihex"}, "--export"},
      {{"ZKFILE.ABS", "--export", "ihex", "a.hex", "--export", "srec", "b.s"}, "--export"},
      {{"ZKFILE.ABS", "--svg", "folder/"}, "the path names none"},
      {{"--diff", "ZKFILE.ABS", "ZKFILE.ABS", "--svg", "d.svg"}, "--svg does not apply to --diff"},
      {{"--diff", "ZKFILE.ABS", "ZKFILE.ABS", "--fill", "00"}, "--fill does not apply"},
      {{"--chip", "27C010", "--diff", "ZKFILE.ABS", "ZKFILE.ABS"}, "--chip does not apply"},
      {{"--diff", "ZKFILE.ABS", "ZKFILE.ABS", "--symbols", "."}, "--symbols does not apply"},
      {{"--diff", "ZKFILE.ABS", "ZKFILE.ABS", "--force"}, "--force does not apply"},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.words);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_EQ(r.out, "") << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("usage: brenlo-info"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(dir.exists("d.svg"));
  EXPECT_FALSE(dir.exists("p"));
}

// A word beginning with / is a path on every system, never an option of
// the Windows style.
TEST_F(InfoCommandLine, ASlashBeginsAPathOnEverySystem) {
  std::string path = (dir / "ZKFILE.ABS").generic_string();
  if (backslash_separates_folders) {
    // A path from the root of the current drive. Under wine a path that
    // begins with / is the host's, whose root is drive Z:: the image is put
    // where both name the same file.
    if (!std::filesystem::is_directory("Z:/tmp")) GTEST_SKIP() << "no drive Z: with /tmp";
    path = "/tmp/" + dir.path().filename().string() + ".ABS";
    std::filesystem::copy_file(dir / "ZKFILE.ABS", "Z:" + path);
  }
  ASSERT_EQ(path.front(), '/');
  const tool_result r = run_info_tool(dir.path(), {"-q", path});
  if (backslash_separates_folders) std::filesystem::remove("Z:" + path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(info({"-q", "/h"}).status, 2);  // a file that is not there, not -h
}

// Several reads of a chip: their unstable bytes are said without the image
// too (a fault where the reads tie, which proves neither value); the lanes
// alone never pass for verified contents.
TEST_F(InfoCommandLine, ReadsAndLanesAloneSayWhatTheyCannotProve) {
  const struct {
    std::vector<std::string> words;
    int status;
    const char* said;  // in the answer; nullptr: no unstable bytes
  } cases[] = {
      {{"--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR", "--lower", "u13.bin", "--lower",
        "u13.bin"},
       0,
       "1 byte is unstable across 3 reads (bits 0x04)"},
      {{"--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR", "--lower", "u13.bin"},
       1,
       "1 byte is unstable across 2 reads (bits 0x04)"},
      {{"--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR", "--lower", "u13.bin", "--lower",
        "u13.bin", "ZKFILE.ABS"},
       1,
       "1 byte is unstable across 3 reads (bits 0x04)"},
      {{"--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR"}, 0, nullptr},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.words);
    EXPECT_EQ(r.status, c.status) << c.words.size();
    if (c.said != nullptr) {
      EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out.find("unstable"), std::string::npos) << r.out;
    }
    const bool verified = c.words.back() == "ZKFILE.ABS";
    EXPECT_EQ(r.out.find("not checked against an image") == std::string::npos, verified) << r.out;
    const json j = info_json(c.words);
    EXPECT_EQ(j["contents_verified"], verified);
  }
  // Twelve bit errors in both lanes make no image of their own: said, with
  // status 0, as contents that were not verified.
  bytes upper = dir.read("ZKFILE.UPR"), lower = dir.read("ZKFILE.LWR");
  for (unsigned i = 0; i < 6; ++i) {
    upper[40 + 11 * i] ^= static_cast<unsigned char>(1u << i);
    lower[45 + 13 * i] ^= static_cast<unsigned char>(0x80u >> i);
  }
  dir.write("U12.BIN", upper);
  dir.write("U13.BIN", lower);
  const tool_result bad = info({"--upper", "U12.BIN", "--lower", "U13.BIN"});
  EXPECT_EQ(bad.status, 0);
  EXPECT_NE(bad.out.find("not checked against an image"), std::string::npos) << bad.out;
  EXPECT_EQ(info({"ZKFILE.ABS", "--upper", "U12.BIN", "--lower", "U13.BIN"}).status, 1);
}

}  // namespace
}  // namespace brenlo::test
