// The built tool run end to end, one fresh folder per case.

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/program_file.h"
#include "support/tool_case.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;

const std::string usage =
    "brenlo [-<opt>] { file }\nopt:   v verbose\n       r don't relocate\n"
    "       f <hex> ZR22 Flash-EPROMs\n       s split output\n";

using Pack = tool_case;

TEST_F(Pack, EmptyRunCreatesAnEmptyImage) {
  const tool_result r = brenlo({});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(dir.read("ZKFILE.ABS").empty());
  EXPECT_FALSE(dir.exists("ZKFILE.UPR"));
}

TEST_F(Pack, RunLevelOutputs) {
  struct run_case {
    std::vector<std::string> args;
    std::string out;
    const char* image;
  };
  const run_case cases[] = {
      {{"-v"}, "BRENLO2\n\n\n206000 OK\n", "ZKFILE.ABS"},
      // The run goes on after the usage text and after an option error; what
      // the scanner prints for each word is the scanner's own test.
      {{"-h"}, usage, "ZKFILE.ABS"},
      {{"-H"}, "brenlo: illegal option -- H\n" + usage, "ZKFILE.ABS"},
      {{"-v", "-f", "-1"}, "BRENLO2\n\n\nffffffff OK\n", "ZKFLASH.ABS"},
      {{"-V", "-F", "100", "-f", "0x300"}, "BRENLO2\n\n\n300 OK\n", "ZKFLASH.ABS"},
      {{"-v", "-f", "80000000"}, "BRENLO2\n\n\n7fffffff OK\n", "ZKFLASH.ABS"},
  };
  for (const auto& c : cases) {
    scratch_folder fresh;
    const tool_result r = run_tool(fresh.path(), c.args);
    EXPECT_EQ(r.out, console(c.out)) << c.args[0];
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(fresh.exists(c.image)) << c.args[0];
    EXPECT_EQ(fresh.exists("ZKFILE.ABS"), std::string(c.image) == "ZKFILE.ABS");
  }
}

TEST_F(Pack, RecordsCarryHeaderBodyAndPadByte) {
  file("five.bin", "12345");
  file("empty.bin", "");
  const tool_result r = brenlo({"-v", "five.bin", "empty.bin"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, console("BRENLO2\n\n"
                           "five.bin                             5 Bytes\n"
                           "empty.bin                            0 Bytes\n"
                           "\n206046 OK\n"));
  // The second name is shorter: the tail of "five.bin" stays behind its NUL.
  EXPECT_EQ(dir.read("ZKFILE.ABS"), concat({record("five.bin", known_time, to_bytes("12345")),
                                            record(std::string("empty.bin"), known_time, {})}));
}

TEST_F(Pack, LaterRecordsShowResidueOfEarlierOnes) {
  file("LONGNAME.BIN", "ABCDEFGH");
  file("A.B", "xyz");
  brenlo({"LONGNAME.BIN", "A.B"});
  const std::string residue("A.B\0NAME.BIN", 12);
  EXPECT_EQ(dir.read("ZKFILE.ABS"),
            concat({record("LONGNAME.BIN", known_time, to_bytes("ABCDEFGH")),
                    record(residue, known_time, to_bytes("xyz"), 'D')}));
}

TEST_F(Pack, LanesHoldTheEvenAndOddImageBytes) {
  const std::size_t sizes[] = {5, 0, 8, 3, 1, 262144, 7};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    names.push_back("f" + std::to_string(i) + ".bin");
    file(names.back(), pattern_bytes(sizes[i], static_cast<unsigned>(i)));
  }
  names.insert(names.begin(), "-s");
  EXPECT_EQ(brenlo(names).status, 0);
  const bytes image = dir.read("ZKFILE.ABS");
  bytes even, odd;
  for (std::size_t i = 0; i < image.size(); ++i) (i % 2 == 0 ? even : odd).push_back(image[i]);
  EXPECT_EQ(dir.read("ZKFILE.UPR"), even);
  EXPECT_EQ(dir.read("ZKFILE.LWR"), odd);
  EXPECT_EQ(image.size(), 7 * 32 + 6 + 0 + 8 + 4 + 2 + 262144 + 8);
}

TEST_F(Pack, WildcardsPackMatchesInNameOrderAndSkipOwnOutputs) {
  file("b.dat", "bb");
  file("A.dat", "a");
  file("c.dat", "cccc");
  file("note.txt", "n");
  dir.make_folder("sub");
  // ".", "..", the folder and the run's own outputs match "*" too.
  const tool_result r = brenlo({"-v", "-s", "*"});
  EXPECT_EQ(r.out, console("BRENLO2\n\n"
                           "A.dat                                1 Bytes\n"
                           "b.dat                                2 Bytes\n"
                           "c.dat                                4 Bytes\n"
                           "note.txt                             1 Bytes\n"
                           "sub                           Datei sub konnte nicht ge\x94"
                           "ffnet werden\n"
                           "\n20608a OK\n"));
  const bytes image = dir.read("ZKFILE.ABS");
  EXPECT_EQ(image, concat({record("A.dat", known_time, to_bytes("a")),
                           record(std::string("b.dat"), known_time, to_bytes("bb")),
                           record("c.dat", known_time, to_bytes("cccc")),
                           record("note.txt", known_time, to_bytes("n"), 'c')}));
}

TEST_F(Pack, MatchesAreCheckedAgainstTheWholeName) {
  // Windows also matches 8.3 aliases: DATA~1.BIN would match "*.BIN".
  file("data.bin2", "2");
  file("a.bin", "1");
  brenlo({"*.BIN"});
  EXPECT_EQ(dir.read("ZKFILE.ABS"), record("a.bin", known_time, to_bytes("1")));
}

TEST_F(Pack, CmdStylePatternWithBackslashes) {
  if (!backslash_separates_folders) GTEST_SKIP() << "\\ is part of a name here";
  file("sub/two.bin", "22");
  file("sub/one.bin", "1");
  const tool_result r = brenlo({"-v", "sub\\*.bin"});
  EXPECT_EQ(r.out, console("BRENLO2\n\n" + size_line("sub\\one.bin", 1) +
                           size_line("sub\\two.bin", 2) + "\n206044 OK\n"));
  EXPECT_EQ(dir.read("ZKFILE.ABS"), concat({record("one.bin", known_time, to_bytes("1")),
                                            record("two.bin", known_time, to_bytes("22"))}));
}

// An output that is, under another name, a file an operand names (a link,
// a hard link, also to a file a pattern finds) would be emptied before
// that file is read: the run ends before any output is opened, as on one
// that cannot be opened, and every file stays as it was. Beside it the
// outputs that are not an operand's file under another name: written as
// always, through a link too, and the image a pattern finds as itself is
// skipped.
TEST_F(Pack, OutputThatIsAnInputEndsTheRunBeforeAnyWrite) {
  enum class how { link, hard_link, older_file };
  const std::string blank = "in/BLANK.BIN";
  const std::string greeting = "in/GREETING.TXT";
  const struct {
    const char* what;
    const char* output;  // made before the run
    std::string target;  // what it leads to
    how made;
    std::vector<std::string> args;
    int status;  // 0: the image holds BLANK.BIN's record
    std::string said;
  } cases[] = {
      {"a lane linked to an input",
       "ZKFILE.UPR",
       blank,
       how::link,
       {"-s", blank},
       1,
       "Ausgabedatei ZKFILE.UPR ist die Eingabedatei in/BLANK.BIN\n"},
      {"the image linked to an input",
       "ZKFILE.ABS",
       greeting,
       how::link,
       {greeting},
       1,
       "Ausgabedatei ZKFILE.ABS ist die Eingabedatei in/GREETING.TXT\n"},
      {"the image a hard link of an input, with -e",
       "ZKFILE.ABS",
       greeting,
       how::hard_link,
       {"-e", blank, greeting},
       1,
       "Ausgabedatei ZKFILE.ABS ist die Eingabedatei in/GREETING.TXT\n"},
      {"a lane linked to a file a pattern finds",
       "ZKFILE.LWR",
       greeting,
       how::link,
       {"-s", "-v", "in/*.txt"},
       1,
       "Ausgabedatei ZKFILE.LWR ist die Eingabedatei in/GREETING.TXT\n"},
      {"a lane whose link loops: it cannot be told",
       "ZKFILE.LWR",
       "ZKFILE.LWR",
       how::link,
       {"-s", blank},
       1,
       "Ausgabedatei konnte nicht ge\x94"
       "ffnet werden\n"},
      {"a lane linked to an input, without -s", "ZKFILE.UPR", blank, how::link, {blank}, 0, ""},
      {"the image linked to a file no operand names",
       "ZKFILE.ABS",
       greeting,
       how::link,
       {blank},
       0,
       ""},
      {"an older image a pattern finds as itself",
       "ZKFILE.ABS",
       "",
       how::older_file,
       {blank, "*.ABS"},
       0,
       ""},
  };
  const bytes blank_bytes = pattern_bytes(300, 1);
  int made = 0;
  for (const auto& c : cases) {
    scratch_folder run_dir;
    run_dir.write(blank, blank_bytes);
    run_dir.write(greeting, "Hello, ZR22.\r\n");
    set_time(run_dir / blank, known_time);
    std::error_code cannot;
    if (c.made == how::link) {
      fs::create_symlink(c.target, run_dir / c.output, cannot);
    } else if (c.made == how::hard_link) {
      fs::create_hard_link(run_dir / c.target, run_dir / c.output, cannot);
    } else {
      run_dir.write(c.output, "an older image");
    }
    if (cannot) continue;  // this platform makes no such links
    ++made;
    const tool_result r = run_tool(run_dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out, console(c.said)) << c.what;
    const bytes image = record("BLANK.BIN", known_time, blank_bytes);
    EXPECT_EQ(run_dir.read(blank), blank_bytes) << c.what;
    // Only the image linked to it, no input of the run, is written there.
    const bool written_through =
        c.status == 0 && c.made == how::link && c.output == std::string("ZKFILE.ABS");
    EXPECT_EQ(run_dir.read(greeting), written_through ? image : to_bytes("Hello, ZR22.\r\n"))
        << c.what;
    if (c.status == 0) {
      EXPECT_EQ(run_dir.read("ZKFILE.ABS"), image) << c.what;
      continue;
    }
    // Nothing opened, nothing written: no output made.
    for (const char* output : {"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"}) {
      if (output == std::string(c.output)) {
        EXPECT_EQ(fs::symlink_status(run_dir / output).type(),
                  c.made == how::link ? fs::file_type::symlink : fs::file_type::regular)
            << c.what;
      } else {
        EXPECT_FALSE(fs::exists(run_dir / output)) << c.what << ": " << output;
      }
    }
  }
  if (made == 0) GTEST_SKIP() << "cannot link files here";
}

TEST_F(Pack, RefusedFilesAreNamedAndLeaveNoRecord) {
  const std::string name20 = "abcdefghijklmnop.bin";  // 20 characters
  const std::string name19 = "abcdefghijklmno.bin";
  file(name20, "x");
  file(name19, "nineteen");
  file("big.bin", bytes(262145, 1));
  file("ok.bin", "ok");
  dir.make_folder("folder");
  struct refusal {
    std::string path;
    std::string message;
  };
  const refusal cases[] = {
      {"missing.bin",
       "Datei missing.bin konnte nicht ge\x94"
       "ffnet werden\n"},
      {"folder",
       "Datei folder konnte nicht ge\x94"
       "ffnet werden\n"},
      {name20, "Dateiname " + name20 + " zu lang\n"},
      {"big.bin", "Datei zu gro\x9E\n"},
  };
  for (const auto& c : cases) {
    const tool_result quiet = brenlo({c.path, "ok.bin"});
    EXPECT_EQ(quiet.out, console(c.message)) << c.path;
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(dir.read("ZKFILE.ABS"), record("ok.bin", known_time, to_bytes("ok"))) << c.path;

    // With -v the message stands behind the padded path, and the final
    // address counts only the record written.
    const tool_result loud = brenlo({"-v", c.path, "ok.bin"});
    EXPECT_EQ(loud.out, console("BRENLO2\n\n" + padded_path(c.path) + c.message +
                                "ok.bin                               2 Bytes\n\n206022 OK\n"))
        << c.path;
  }
  // Names of up to 19 characters are stored whole.
  brenlo({name19});
  EXPECT_EQ(dir.read("ZKFILE.ABS"), record(name19, known_time, to_bytes("nineteen")));
}

TEST_F(Pack, FileFillingTheDataAreaIsStored) {
  const bytes full = pattern_bytes(262144, 3);
  file("full.bin", full);
  EXPECT_EQ(brenlo({"full.bin"}).out, "");
  EXPECT_EQ(dir.read("ZKFILE.ABS"), record("full.bin", known_time, full));
}

TEST_F(Pack, ReadCountDifferingFromDirectorySizeGivesNoRecord) {
  // Files under /proc report size 0 but read as text.
  if (!fs::exists("/proc/version")) GTEST_SKIP() << "needs /proc";
  const tool_result r = brenlo({"/proc/version"});
  EXPECT_EQ(r.out, console("Fehler beim Lesen der Datei /proc/version aufgetreten\n"));
  EXPECT_TRUE(dir.read("ZKFILE.ABS").empty());
}

TEST_F(Pack, DotEntriesAndEmptyNamesAreSkippedSilently) {
  file("a.bin", "a");
  const tool_result r = brenlo({"-v", ".", "..", "./", "a.bin", "*.none"});
  EXPECT_EQ(r.out,
            console("BRENLO2\n\na.bin                                1 Bytes\n\n206022 OK\n"));
}

// The test presets run the tool in a zone with daylight saving
// (TZ=Europe/Berlin): a winter and a summer file keep their UTC seconds
// whichever half of the year the run falls in.
TEST_F(Pack, TimesAreUtcSecondsOrNone) {
  const struct {
    const char* name;
    std::int64_t seconds;
    std::int32_t stored;
  } cases[] = {
      {"tw.bin", 1704067200, 1704067200},  // 2024-01-01 00:00 UTC
      {"ts.bin", 1719792000, 1719792000},  // 2024-07-01 00:00 UTC
      {"t1.bin", 0x7FFFFFFF - 86400, 0x7FFFFFFF - 86400},
      {"t2.bin", 0x80000000LL, -1},
      {"t3.bin", 2240000000LL, -1},  // 2040
  };
  std::vector<std::string> names;
  bytes expected;
  for (const auto& c : cases) {
    set_time(dir.write(c.name, "x"), c.seconds);
    names.emplace_back(c.name);
    expected = concat({expected, record(c.name, c.stored, to_bytes("x"))});
  }
  brenlo(names);
  EXPECT_EQ(dir.read("ZKFILE.ABS"), expected);
}

// An output that cannot be opened ends the run before any record; those
// opened before it (the lanes come first) are taken back, each said: one
// the run created is removed, one that was there stays, empty.
TEST_F(Pack, OutputThatCannotBeOpenedEndsTheRun) {
  const struct {
    const char* folder;  // the output whose name a folder takes
    const char* there;   // an output there before the run, or nullptr
    std::vector<std::string> args;
    std::string said;  // behind the open failure
  } cases[] = {
      {"ZKFILE.LWR", nullptr, {"-v", "-s", "a.bin"}, "Ausgabedatei ZKFILE.UPR entfernt\n"},
      {"ZKFILE.LWR", "ZKFILE.UPR", {"-s", "a.bin"}, "Ausgabedatei ZKFILE.UPR geleert\n"},
      {"ZKFILE.ABS",
       nullptr,
       {"-s", "a.bin"},
       "Ausgabedatei ZKFILE.UPR entfernt\nAusgabedatei ZKFILE.LWR entfernt\n"},
      {"ZKFILE.UPR", nullptr, {"-s", "a.bin"}, ""},
      {"ZKFLASH.ABS", nullptr, {"-f", "0", "a.bin"}, ""},
  };
  for (const auto& c : cases) {
    scratch_folder run_dir;
    run_dir.write("a.bin", "a");
    run_dir.make_folder(c.folder);
    if (c.there != nullptr) run_dir.write(c.there, "an older lane");
    const tool_result r = run_tool(run_dir.path(), c.args);
    EXPECT_EQ(r.out, console("Ausgabedatei konnte nicht ge\x94"
                             "ffnet werden\n" +
                             c.said))
        << c.folder;
    EXPECT_EQ(r.status, 1) << c.folder;
    for (const char* output : {"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR", "ZKFLASH.ABS"}) {
      const fs::path left = run_dir / output;
      if (std::string(output) == c.folder) {
        EXPECT_TRUE(fs::is_directory(left)) << output;
      } else if (c.there != nullptr && std::string(output) == c.there) {
        EXPECT_TRUE(run_dir.read(output).empty()) << output;
      } else {
        EXPECT_FALSE(fs::exists(left)) << c.folder << ": " << output;
      }
    }
  }
}

// Two outputs that are one file (a lane linked to the image, the lanes to
// each other, a hard link) would be written over each other and the image
// left cut: the second is not opened, and the run ends as on any output
// that cannot be opened, taking back those opened before it.
TEST_F(Pack, OutputsThatAreOneFileEndTheRun) {
  enum class how { link, hard_link };
  const struct {
    const char* name;   // the output that leads to another
    const char* other;  // the output it leads to, opened before it
    how made;
    std::string said;  // behind the refusal, for the other output
  } cases[] = {
      {"ZKFILE.ABS", "ZKFILE.UPR", how::link, "Ausgabedatei %s entfernt\n"},
      {"ZKFILE.LWR", "ZKFILE.UPR", how::link, "Ausgabedatei %s entfernt\n"},
      {"ZKFILE.ABS", "ZKFILE.LWR", how::hard_link, "Ausgabedatei %s geleert\n"},
  };
  for (const auto& c : cases) {
    scratch_folder run_dir;
    run_dir.write("a.bin", "a");
    std::error_code cannot;
    if (c.made == how::link) {
      fs::create_symlink(c.other, run_dir / c.name, cannot);
    } else {
      run_dir.write(c.other, "an older lane");
      fs::create_hard_link(run_dir / c.other, run_dir / c.name, cannot);
    }
    if (cannot) GTEST_SKIP() << "cannot link files here: " << cannot.message();
    const tool_result r = run_tool(run_dir.path(), {"-s", "a.bin"});
    EXPECT_EQ(r.status, 1) << c.name;
    // The lanes open first, the upper one first of all.
    std::string said =
        std::string("Ausgabedatei ") + c.name + " ist dieselbe Datei wie " + c.other + "\n";
    for (const char* output : {"ZKFILE.UPR", "ZKFILE.LWR"}) {
      if (std::string(output) == c.name) continue;
      std::string line = output == std::string(c.other) ? c.said : "Ausgabedatei %s entfernt\n";
      line.replace(line.find("%s"), 2, output);
      said += line;
    }
    EXPECT_EQ(r.out, console(said)) << c.name;
    EXPECT_FALSE(fs::exists(run_dir / "ZKFILE.ABS") && !run_dir.read("ZKFILE.ABS").empty())
        << c.name;
    if (c.made == how::link) {
      EXPECT_EQ(fs::symlink_status(run_dir / c.name).type(), fs::file_type::symlink) << c.name;
      EXPECT_FALSE(fs::exists(run_dir / c.other)) << c.name;
    } else {
      EXPECT_TRUE(run_dir.read(c.other).empty()) << c.name;
    }
  }
}

// A write that fails (here beyond a file-size limit, as ulimit -f sets it,
// with bytes of the image still in its buffer) takes back every image and
// lane file the run opened, by what was there before: a file the run made
// is removed, through a link its target (the link stays); one that was
// there is emptied. Each is said with the path of the file itself.
TEST_F(Pack, FailedWriteTakesBackWhatTheRunWrote) {
  enum class before { nothing, file, link_to_nothing, link_to_file };
  const struct {
    const char* what;
    bool split;
    before was;
  } cases[] = {
      {"outputs not there", true, before::nothing},
      {"outputs there from before", true, before::file},
      {"links to files not there", true, before::link_to_nothing},
      {"links to files there", true, before::link_to_file},
      {"the image alone, cut by the limit", false, before::link_to_nothing},
      {"the image alone, there from before", false, before::file},
  };
  const bytes small = pattern_bytes(1000, 1);
  const bytes big = pattern_bytes(10000, 2);  // each lane of it past the limit
  for (const auto& c : cases) {
    scratch_folder root;
    root.write("run/small.bin", small);
    root.write("run/big.bin", big);
    const bool link = c.was == before::link_to_nothing || c.was == before::link_to_file;
    const bool created = c.was == before::nothing || c.was == before::link_to_nothing;
    std::vector<std::string> outputs = {"ZKFILE.ABS"};
    if (c.split) outputs.insert(outputs.end(), {"ZKFILE.UPR", "ZKFILE.LWR"});
    std::string said = "Fehler beim Schreiben der Ausgabedatei\n";
    for (const std::string& name : outputs) {
      const std::string file = link ? name + ".target" : "run/" + name;
      if (!created) root.write(file, "older bytes");
      if (link) fs::create_symlink("../" + file, root / ("run/" + name));
      said += "Ausgabedatei " + (link ? (fs::canonical(root.path()) / file).string() : name) +
              (created ? " entfernt\n" : " geleert\n");
    }
    std::vector<std::string> args = {"small.bin", "big.bin"};
    if (c.split) args.insert(args.begin(), "-s");
    const tool_result r = run_tool_within_file_size(root / "run", args, 4096);
    if (r.status == -2) GTEST_SKIP() << "cannot limit the size of a file written here";
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, console(said)) << c.what;
    for (const std::string& name : outputs) {
      const std::string file = link ? name + ".target" : "run/" + name;
      if (link) {
        EXPECT_EQ(fs::symlink_status(root / ("run/" + name)).type(), fs::file_type::symlink)
            << c.what << ": " << name;
      }
      if (created) {
        EXPECT_FALSE(fs::exists(root / file)) << c.what << ": " << file;
      } else {
        EXPECT_TRUE(root.read(file).empty()) << c.what << ": " << file;
      }
    }
    EXPECT_EQ(root.read("run/big.bin"), big);
  }
}

TEST_F(Pack, FolderWithoutWriteAccessEndsTheRunAtTheFirstOutput) {
  file("a.bin", "a");
  std::filesystem::permissions(
      dir.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  const tool_result r = run_tool_without_write_access(dir.path(), {"-v", "-s", "a.bin"});
  if (r.status == -2) {
    GTEST_SKIP() << "cannot run the tool as a user without write access to the folder here";
  }
  EXPECT_EQ(r.out, console("Ausgabedatei konnte nicht ge\x94"
                           "ffnet werden\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.entry_count(), 1);
}

TEST_F(Pack, FolderThatCannotBeReadIsNamedAndOneThatIsMissingIsNot) {
  file("locked/a.bin", "a");
  file("open/b.bin", "b");
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir / "open", fs::perms::all);
  fs::permissions(dir / "locked", fs::perms::owner_all);  // nobody may not read it
  const tool_result r =
      run_tool_as_nobody(dir.path(), {"-v", "locked/*.bin", "missing/*.bin", "open/*.bin"});
  fs::permissions(dir / "locked", fs::perms::owner_all);
  if (r.status == -2) GTEST_SKIP() << "cannot run the tool as a user without root's rights here";
  EXPECT_EQ(r.out, console("BRENLO2\n\nDatei locked/*.bin konnte nicht ge\x94"
                           "ffnet werden\n" +
                           size_line("open/b.bin", 1) + "\n206022 OK\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("ZKFILE.ABS").size(), 34u);
}

TEST_F(Pack, FailedWritesEndTheRunWithStatusOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  file("small.bin", "abc");
  file("large.bin", pattern_bytes(200000, 1));
  const std::string failed = console("Fehler beim Schreiben der Ausgabedatei\n");
  for (const char* input : {"small.bin", "large.bin"}) {
    for (const char* output : {"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"}) {
      scratch_folder run_dir;
      fs::copy_file(dir / input, run_dir / input);
      fs::create_symlink("/dev/full", run_dir / output);
      const tool_result r = run_tool(run_dir.path(), {"-v", "-s", input});
      EXPECT_EQ(r.status, 1) << input << " " << output;
      EXPECT_NE(r.out.find(failed), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("OK"), std::string::npos) << r.out;
      // No image or lane is left that could read as a sound one; the
      // device written to (and the link to it) is never removed.
      for (const char* left : {"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"}) {
        EXPECT_EQ(fs::symlink_status(run_dir / left).type(),
                  std::string(left) == output ? fs::file_type::symlink : fs::file_type::not_found)
            << input << " " << output << ": " << left;
      }
      EXPECT_TRUE(fs::is_character_file("/dev/full"));
    }
  }
  // A listing written before the failure is whole, and stays.
  scratch_folder run_dir;
  program_file p;
  p.text = bytes(4, 0x4E);
  p.symbols = {{"go", 0xA200, 0}};
  run_dir.write("P.APL", p.build());
  fs::create_symlink("/dev/full", run_dir / "ZKFILE.ABS");
  const tool_result r = run_tool(run_dir.path(), {"P.APL"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(fs::symlink_status(run_dir / "ZKFILE.ABS").type(), fs::file_type::symlink);
  const bytes listing = run_dir.read("P.SYM");
  EXPECT_EQ(std::string(listing.begin(), listing.end()),
            "\tSymbol       Typ      Wert    \r\n\r\n\tgo           TEXT       206044 a200\r\n");
}

// Started without standard output, neither tool lets an output take its
// descriptor: the verbose lines (more than one buffer of them) do not land
// in the image, nor fault texts in an extracted file.
TEST_F(Pack, ClosedStandardOutputIsTakenByNoOutput) {
  std::vector<bytes> records;
  for (int i = 0; i < 200; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.BIN", i);
    file(name, "hello");
    records.push_back(record(name, known_time, to_bytes("hello"), 0));
  }
  const int status = run_with_standard_output_closed(dir.path(), {"-v", "*.BIN"}, false);
  if (status == -2) GTEST_SKIP() << "cannot start a process without standard output here";
  EXPECT_EQ(status, 0);
  bytes image;
  for (const bytes& r : records) image.insert(image.end(), r.begin(), r.end());
  EXPECT_EQ(dir.read("ZKFILE.ABS"), image);
  // Records whose names repeat: faults, said to standard output while the
  // first file extracted is open.
  std::vector<bytes> same;
  for (int i = 0; i < 200; ++i)
    same.push_back(
        record(i == 0 ? "x.bin" : "X.BIN", known_time, to_bytes(i == 0 ? "first" : "again")));
  bytes two;
  for (const bytes& r : same) two.insert(two.end(), r.begin(), r.end());
  dir.write("TWO.ABS", two);
  // brenlo-info's answer is lost: status 2 in every mode, as with a full
  // disk, its other outputs written all the same.
  EXPECT_EQ(run_with_standard_output_closed(dir.path(), {"-x", "out", "TWO.ABS"}, true), 2);
  EXPECT_EQ(dir.read("out/x.bin"), to_bytes("first"));
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"TWO.ABS"}, {"--json", "TWO.ABS"}, {"-q", "TWO.ABS"}, {"--version"}}) {
    EXPECT_EQ(run_with_standard_output_closed(dir.path(), args, true), 2) << args[0];
  }
}

}  // namespace
}  // namespace brenlo::test

namespace brenlo::test {
namespace {

// -e (and -E): a run that refused an input, warned of a program, met an
// option error, or whose argument matched nothing, ends with status 2 after
// writing exactly what it writes without -e; a pattern that matched nothing
// is said then, and only then.
TEST_F(Pack, MinusEFailsABuildThatLeftAFileOut) {
  file("A.BIN", "abc");
  file("LONG_NAME_OF_A_FILE.BIN", "x");  // longer than a record's name may be
  file("BIG.BIN", bytes(262145, 0x11));
  file("BAD.APL", "not a program");
  file("full/F.BIN", "f");
  dir.make_folder("empty");
  // Programs with a longword at the end of the bss (T + D + B = 12), and
  // with one beyond it, left as it is.
  program_file program;
  program.text = bytes(4, 0);
  program.data = bytes(4, 0);
  program.bss = 4;
  program.first_fixup = 0;
  program.stream = {0};
  put_be32(program.text, 0, 12);
  file("END.APL", program.build());
  put_be32(program.text, 0, 13);
  file("BEYOND.APL", program.build());
  const auto said = [](const std::string& argument) {
    return console("Datei " + argument +
                   " konnte nicht ge\x94"
                   "ffnet werden\n");
  };
  const std::string unmatched = said("*.XYZ");
  const auto option_error = [](const std::string& line) {
    return console("brenlo: " + line + "\n" + usage);
  };
  const std::string illegal = option_error("illegal option -- x");
  const std::string clustered = option_error("option must not be clustered -- f");
  const std::string no_white_space = option_error("option must be followed by white space -- f") +
                                     option_error("illegal option -- 3") +
                                     option_error("illegal option -- 0") +
                                     option_error("illegal option -- 0");
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status_with_e;
    std::string said_with_e;  // more than without -e
    // Where -e goes among the words: before the options, and for an option
    // error also behind the faulty one.
    std::vector<std::size_t> e_at = {0};
    // What the run says without -e, where the case pins it.
    std::optional<std::string> said = std::nullopt;
  } cases[] = {
      {"a sound run", {"A.BIN"}, 0, ""},
      {"a file that is not there", {"A.BIN", "missing.bin"}, 2, ""},
      {"a name too long", {"A.BIN", "LONG_NAME_OF_A_FILE.BIN"}, 2, ""},
      {"a file too large", {"BIG.BIN", "A.BIN"}, 2, ""},
      {"a program that is damaged", {"BAD.APL", "A.BIN"}, 2, ""},
      {"a pattern that matches nothing", {"A.BIN", "*.XYZ"}, 2, unmatched},
      {"a pattern that matches", {"*.BIN"}, 2, ""},  // LONG_NAME and BIG among them
      // A program packed with longwords left unrelocated would misbehave
      // on the device: a build fails on it.
      {"a program pointing beyond its bss",
       {"BEYOND.APL", "A.BIN"},
       2,
       "",
       {0},
       console("Warnung: BEYOND.APL: 1 Verweise hinter dem Ende des BSS nicht verschoben\n")},
      {"a program pointing at the end of its bss", {"END.APL", "A.BIN"}, 0, "", {0}, ""},
      // Arguments that pack nothing although nothing was refused.
      {"an empty word", {"A.BIN", ""}, 2, ""},  // said without -e too
      {"a pattern over an empty folder", {"A.BIN", "empty/*"}, 2, said("empty/*")},
      {"a folder's own entry", {"A.BIN", "."}, 2, said(".")},
      {"only the run's own output", {"A.BIN", "ZK*"}, 2, said("ZK*")},
      {"a pattern over a folder with a file", {"full/*"}, 0, ""},
      // A build script whose list of files came out empty.
      {"no file at all", {}, 2, console("Keine Datei angegeben: das Abbild ist leer\n")},
      // Option errors: without -e the error lines and the usage text, and
      // the run goes on; -e fails it wherever it stands.
      {"an illegal option", {"-x", "A.BIN"}, 2, "", {0, 1}, illegal},
      {"-f clustered", {"-sf", "A.BIN"}, 2, "", {0, 1}, clustered},
      {"-f without white space", {"-f300", "A.BIN"}, 2, "", {0, 1}, no_white_space},
      {"-f without an argument",
       {"-f"},
       2,
       console("Keine Datei angegeben: das Abbild ist leer\n"),
       {0},
       option_error("option requires an argument -- f")},
      {"the usage text asked for", {"-h", "A.BIN"}, 0, "", {0, 1}, console(usage)},
  };
  for (const auto& c : cases) {
    // The run without -e once: each run under the sanitizers takes a while.
    const tool_result plain = brenlo(c.args);
    const bytes image = dir.read("ZKFILE.ABS");
    EXPECT_EQ(plain.status, 0) << c.what;
    if (c.said) {
      EXPECT_EQ(plain.out, *c.said) << c.what;
    }
    for (const char* letter : {"-e", "-E"}) {
      for (const std::size_t at : c.e_at) {
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + static_cast<std::ptrdiff_t>(at), letter);
        const tool_result failing = brenlo(args);
        EXPECT_EQ(failing.status, c.status_with_e) << c.what << " " << letter << " at " << at;
        EXPECT_EQ(dir.read("ZKFILE.ABS"), image) << c.what;
        EXPECT_EQ(failing.out, plain.out + c.said_with_e) << c.what;
      }
    }
  }
  // Behind an option error the run goes on and packs its operands.
  const tool_result behind = brenlo({"-x", "-e", "A.BIN"});
  EXPECT_EQ(behind.status, 2);
  EXPECT_EQ(dir.read("ZKFILE.ABS"), record("A.BIN", known_time, to_bytes("abc")));
  // -e as the argument of -f is the address, not the option.
  const tool_result address = brenlo({"-f", "-e", "A.BIN"});
  EXPECT_EQ(address.status, 0);
  EXPECT_EQ(address.out, "");
  EXPECT_EQ(dir.read("ZKFLASH.ABS"), record("A.BIN", known_time, to_bytes("abc")));
  // Without -e an empty word is said as a name that names nothing is; a
  // pattern over an empty folder stays as quiet as it has always been.
  EXPECT_EQ(brenlo({""}).out, said(""));
  EXPECT_EQ(brenlo({"empty/*"}).out, "");
  // The usage text stays as it is.
  EXPECT_EQ(brenlo({"-h"}).out, console(usage));
}

}  // namespace
}  // namespace brenlo::test
