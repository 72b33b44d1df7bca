// Program files converted on their way into the image, end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/program_file.h"
#include "support/tool_case.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;

using Program = tool_case;

// What the converter must store for the worked example at 0x206000.
bytes converted_worked_example() {
  program_file p = worked_example();
  bytes out = p.header();
  out.resize(36);
  out[1] = 0x1B;
  put_be32(out, 22, 0x206044);
  put_be32(out, 28, 0x800);
  put_be32(out, 32, 0xA00);
  put_be32(p.text, 0x10, 0x206144);
  put_be32(p.text, 0x14, 0x810);
  put_be32(p.text, 0x118, 0xA00);
  out.insert(out.end(), p.text.begin(), p.text.end());
  out.insert(out.end(), p.data.begin(), p.data.end());
  return out;
}

const std::string worked_listing =
    "\tSymbol       Typ      Wert    \r\n\r\n"
    "\tCOUNT        CONST          10 c000\r\n"
    "\tbuffer       BSS           a00 8100\r\n"
    "\tstart        TEXT       206044 a200\r\n"
    "\ttable        DATA          810 8400\r\n";

std::string text_of(const bytes& b) { return std::string(b.begin(), b.end()); }

TEST_F(Program, WorkedExampleIsConvertedAndListed) {
  file("PROG.APL", worked_example().build());
  file("after.bin", "zz");
  const tool_result r = brenlo({"-v", "PROG.APL", "after.bin"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, console("BRENLO2\n\n" + size_line("PROG.APL", 4644) + size_line("after.bin", 2) +
                           "\n207266 OK\n"));
  const bytes converted = converted_worked_example();
  ASSERT_EQ(converted.size(), 4644u);
  // The program's record keeps its name, time and tag; the next record
  // begins at 0x207244.
  EXPECT_EQ(dir.read("ZKFILE.ABS"), concat({record("PROG.APL", known_time, converted),
                                            record("after.bin", known_time, to_bytes("zz"))}));
  EXPECT_EQ(text_of(dir.read("PROG.SYM")), worked_listing);
}

// A longword holding T + D + B, the end of the bss (a stack top, a loop's
// end pointer), points one past the bss on the device; one beyond it names
// no place, stays as it is, and is said once for the program.
TEST_F(Program, EndOfTheBssIsRelocatedAndWhatLiesBeyondIsSaid) {
  program_file p;
  p.text = bytes(8, 0);
  p.data = bytes(8, 0);
  p.bss = 4;
  put_be32(p.text, 0, 20);  // T + D + B
  put_be32(p.text, 4, 21);  // beyond
  put_be32(p.data, 0, 22);  // beyond
  p.first_fixup = 0;
  p.stream = {4, 4, 0};
  file("P.APL", p.build());
  const std::string warning =
      "Warnung: P.APL: 2 Verweise hinter dem Ende des BSS nicht verschoben\n";
  const tool_result verbose = brenlo({"-v", "P.APL"});
  EXPECT_EQ(verbose.status, 0);
  EXPECT_EQ(verbose.out,
            console("BRENLO2\n\n" + size_line("P.APL", 52) + warning + "\n206054 OK\n"));
  const tool_result quiet = brenlo({"P.APL"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, console(warning));
  const bytes image = dir.read("ZKFILE.ABS");
  const std::size_t text = 32 + 36;
  EXPECT_EQ(get_be32(image, text), 0x80Cu);  // the bss base 0x808 + 4
  EXPECT_EQ(get_be32(image, text + 4), 21u);
  EXPECT_EQ(get_be32(image, text + 8), 22u);
}

TEST_F(Program, ExtensionDecidesAndRelocationCanBeTurnedOff) {
  const bytes program = worked_example().build();
  struct spelling {
    const char* name;
    const char* listing;  // nullptr: stored byte for byte
  };
  // Which extensions count is the converter's unit test; here, what a
  // spelling makes of the record and the listing's name.
  const spelling cases[] = {
      {"Prog.Apl", "Prog.SYM"},
      {".APL", ".SYM"},
      {"PROG.X.APL", nullptr},
  };
  for (const auto& c : cases) {
    for (const bool relocate : {true, false}) {
      scratch_folder run;
      run.write(c.name, program);
      set_time(run / c.name, known_time);
      std::vector<std::string> args{c.name};
      if (!relocate) args.insert(args.begin(), "-r");
      EXPECT_EQ(run_tool(run.path(), args).out, "") << c.name;
      const bool converted = relocate && c.listing != nullptr;
      EXPECT_EQ(run.read("ZKFILE.ABS"),
                record(c.name, known_time, converted ? converted_worked_example() : program))
          << c.name << (relocate ? "" : " -r");
      EXPECT_EQ(run.entry_count(), converted ? 3 : 2) << c.name;
      if (converted) {
        EXPECT_EQ(text_of(run.read(c.listing)), worked_listing) << c.name;
      }
    }
  }
}

TEST_F(Program, ListingLandsInTheCurrentFolderAndIsReplaced) {
  program_file first = worked_example();
  first.symbols = {{"first", 0x0200, 0}};
  program_file second = worked_example();
  second.symbols = {{"second", 0x0200, 0}};
  program_file none = worked_example();
  none.symbols.clear();
  file("one/P.APL", first.build());
  file("two/P.APL", second.build());
  file("three/P.APL", none.build());
  fs::create_directory(dir / "out");
  const tool_result r = run_tool(dir / "out", {"../one/P.APL"});
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::exists(dir / "out" / "P.SYM"));
  EXPECT_FALSE(fs::exists(dir / "one" / "P.SYM"));
  // A second program of that base name replaces the listing; one without
  // symbols leaves it alone.
  run_tool(dir / "out", {"../one/P.APL", "../two/P.APL", "../three/P.APL"});
  EXPECT_EQ(text_of(dir.read("out/P.SYM")),
            "\tSymbol       Typ      Wert    \r\n\r\n\tsecond       TEXT       207288 0200\r\n");
}

// A listing whose name leads to another file of the run, through a link
// or as another name of one file, would replace it: the image or a lane
// (cut, mixed with listing lines), an input (lost, or packed as the
// listing), another listing of the run. It is not written and is said;
// with -e that is a refusal. Under its own name it replaces what is there,
// and through a link to a file the run does not know it writes that file.
TEST_F(Program, ListingIsNotWrittenOverAnotherFileOfTheRun) {
  enum class before { nothing, file, link, hard_link };
  const std::string not_written = "Symboldatei PROG.SYM nicht geschrieben: sie ist eine ";
  const std::string output = not_written + "Ausgabedatei\n";
  const std::string input = not_written + "Eingabedatei\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    before was;          // PROG.SYM before the run
    std::string target;  // of the link
    std::string said;    // empty: the listing is written
    std::string listing_in;
  } cases[] = {
      {"an older file of its name", {"PROG.APL", "a.txt"}, before::file, "", "", "PROG.SYM"},
      {"a link to a file the run does not know",
       {"PROG.APL", "a.txt"},
       before::link,
       "other.dat",
       "",
       "other.dat"},
      {"a link to the image",
       {"a.txt", "PROG.APL", "b.txt"},
       before::link,
       "ZKFILE.ABS",
       output,
       ""},
      {"a link to a lane", {"-s", "PROG.APL", "b.txt"}, before::link, "ZKFILE.LWR", output, ""},
      {"a link to an input packed before", {"a.txt", "PROG.APL"}, before::link, "a.txt", input, ""},
      {"a link to an input packed after", {"PROG.APL", "a.txt"}, before::link, "a.txt", input, ""},
      {"a link to a file a later pattern finds",
       {"PROG.APL", "*.txt"},
       before::link,
       "b.txt",
       input,
       ""},
      {"a link to the program itself", {"PROG.APL"}, before::link, "PROG.APL", input, ""},
      {"a hard link to an input", {"PROG.APL", "a.txt"}, before::hard_link, "a.txt", input, ""},
      {"a link to another listing of the run",
       {"A.APL", "PROG.APL"},
       before::link,
       "A.SYM",
       output,
       ""},
      {"a program packed twice", {"PROG.APL", "PROG.APL"}, before::nothing, "", "", "PROG.SYM"},
      {"two programs of one base name",
       {"one/PROG.APL", "PROG.APL"},
       before::nothing,
       "",
       "",
       "PROG.SYM"},
  };
  // A listing longer than the image, so that one written over it shows.
  program_file many;
  many.text = {0x4E, 0x75};
  for (std::uint32_t i = 0; i < 100; ++i) {
    many.symbols.push_back({"s" + std::to_string(100 + i), 0x0200, 2 * i});
  }
  program_file other = many;
  other.symbols = {{"other", 0x0200, 0}};
  const auto fill = [&](const scratch_folder& run) {
    const std::pair<const char*, bytes> files[] = {
        {"PROG.APL", many.build()}, {"one/PROG.APL", other.build()},
        {"A.APL", other.build()},   {"a.txt", to_bytes("aaaa")},
        {"b.txt", to_bytes("bb")},  {"other.dat", to_bytes("other")}};
    for (const auto& [name, content] : files) set_time(run.write(name, content), known_time);
  };
  for (const auto& c : cases) {
    // What the run leaves where no listing's name leads anywhere else.
    scratch_folder clean;
    fill(clean);
    ASSERT_EQ(run_tool(clean.path(), c.args).out, "") << c.what;
    for (const bool fail_on_refusal : {false, true}) {
      scratch_folder run;
      fill(run);
      std::error_code no_link;
      if (c.was == before::file) run.write("PROG.SYM", "older lines");
      if (c.was == before::link) fs::create_symlink(c.target, run / "PROG.SYM", no_link);
      if (c.was == before::hard_link)
        fs::create_hard_link(run / c.target, run / "PROG.SYM", no_link);
      if (no_link) break;  // no links here
      std::vector<std::string> args = c.args;
      if (fail_on_refusal) args.insert(args.begin(), "-e");
      const tool_result r = run_tool(run.path(), args);
      EXPECT_EQ(r.out, console(c.said)) << c.what;
      EXPECT_EQ(r.status, fail_on_refusal && !c.said.empty() ? 2 : 0) << c.what;
      // Every file as the clean run left it, but for the listing.
      for (const auto& entry : fs::recursive_directory_iterator(clean.path())) {
        const std::string name = fs::relative(entry.path(), clean.path()).generic_string();
        if (!entry.is_regular_file() || name == "PROG.SYM" || name == c.listing_in) continue;
        EXPECT_EQ(run.read(name), clean.read(name)) << c.what << ": " << name;
      }
      if (!c.listing_in.empty()) {
        EXPECT_EQ(run.read(c.listing_in), clean.read("PROG.SYM")) << c.what;
      }
      if (c.was == before::link) {
        EXPECT_EQ(fs::symlink_status(run / "PROG.SYM").type(), fs::file_type::symlink) << c.what;
      }
    }
  }
  // With -v the word follows the program's size line. (Another name of
  // the image, since not every system here makes links.)
  fill(dir);
  dir.write("ZKFILE.ABS", "");
  fs::create_hard_link(dir / "ZKFILE.ABS", dir / "PROG.SYM");
  EXPECT_EQ(brenlo({"-v", "PROG.APL", "b.txt"}).out,
            console("BRENLO2\n\n" + size_line("PROG.APL", 38) + output + size_line("b.txt", 2) +
                    "\n206068 OK\n"));
}

// An argument naming the listing packs the listing the run has just
// written under that name, as brenlo '*' run again does.
TEST_F(Program, ListingNamedAsAnInputIsReplacedThenPacked) {
  file("PROG.APL", worked_example().build());
  file("PROG.SYM", "older lines");
  const tool_result r = brenlo({"-e", "PROG.APL", "PROG.SYM"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(text_of(dir.read("PROG.SYM")), worked_listing);
  const bytes image = dir.read("ZKFILE.ABS");
  const bytes packed(image.begin() + 32 + 4644 + 32, image.begin() + 32 + 4644 + 32 + 187);
  EXPECT_EQ(text_of(packed), worked_listing);
}

TEST_F(Program, ListingThatCannotBeCreatedLeavesTheConversionAlone) {
  file("PROG.APL", worked_example().build());
  dir.make_folder("PROG.SYM");
  const tool_result r = brenlo({"-v", "PROG.APL"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, console("BRENLO2\n\n" + size_line("PROG.APL", 4644) + "\n207244 OK\n"));
  EXPECT_EQ(dir.read("ZKFILE.ABS"), record("PROG.APL", known_time, converted_worked_example()));
}

TEST_F(Program, ListingThatCannotBeWrittenEndsTheRunWithStatusOne) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  file("PROG.APL", worked_example().build());
  fs::create_symlink("/dev/full", dir / "PROG.SYM");
  const tool_result r = brenlo({"-v", "PROG.APL", "after.bin"});
  EXPECT_EQ(r.out, console("BRENLO2\n\n" + padded_path("PROG.APL") +
                           "Fehler beim Schreiben der Ausgabedatei\n"
                           "Ausgabedatei ZKFILE.ABS entfernt\n"));
  EXPECT_EQ(r.status, 1);
}

// A listing cut by a failed write (here beyond a file-size limit, as
// ulimit -f sets it) would read as a listing of fewer symbols: it is taken
// back with the image, by what was there before, and said. A listing
// written whole before the failure stays, whether the failure is another
// listing's or the image's.
TEST_F(Program, FailedWriteTakesBackACutListingAndKeepsTheWholeOnes) {
  enum class before { nothing, file, link_to_nothing, link_to_file };
  const struct {
    const char* what;
    std::vector<std::string> args;
    before was;  // P.SYM before the run
    bool cut;    // P.SYM cut by the limit, not written whole
  } cases[] = {
      {"a listing not there", {"A.APL", "P.APL"}, before::nothing, true},
      {"a listing there from before", {"A.APL", "P.APL"}, before::file, true},
      {"a link to a listing not there", {"A.APL", "P.APL"}, before::link_to_nothing, true},
      {"a link to a listing there", {"A.APL", "P.APL"}, before::link_to_file, true},
      // The first program of that name made the listing the second cuts.
      {"the run's own listing, replaced", {"A.APL", "one/P.APL", "P.APL"}, before::nothing, true},
      {"the image cut after the listing",
       {"A.APL", "one/P.APL", "big.bin"},
       before::nothing,
       false},
      {"the image cut after a link's listing",
       {"A.APL", "one/P.APL", "big.bin"},
       before::link_to_nothing,
       false},
  };
  program_file small;
  small.text = {0x4E, 0x75};
  small.symbols = {{"two", 0x0200, 0}, {"one", 0x0200, 2}};
  program_file many = small;  // a listing of some 3,800 bytes
  many.symbols.clear();
  for (std::uint32_t i = 0; i < 100; ++i) {
    many.symbols.push_back({"s" + std::to_string(100 + i), 0x0200, 2 * i});
  }
  constexpr std::uint64_t limit = 2048;
  // The listings of a run without the limit, each at its program's place.
  file("A.APL", small.build());
  file("one/P.APL", small.build());
  ASSERT_EQ(brenlo({"A.APL", "one/P.APL"}).status, 0);
  const bytes a_listing = dir.read("A.SYM");
  const bytes p_listing = dir.read("P.SYM");
  for (const auto& c : cases) {
    scratch_folder root;
    root.write("run/A.APL", small.build());
    root.write("run/one/P.APL", small.build());
    root.write("run/P.APL", many.build());
    root.write("run/big.bin", pattern_bytes(2 * limit, 3));
    const bool link = c.was == before::link_to_nothing || c.was == before::link_to_file;
    const std::string file = link ? "P.SYM.target" : "run/P.SYM";
    if (c.was == before::file || c.was == before::link_to_file) root.write(file, "older lines");
    if (link) fs::create_symlink("../P.SYM.target", root / "run/P.SYM");
    const tool_result r = run_tool_within_file_size(root / "run", c.args, limit);
    if (r.status == -2) GTEST_SKIP() << "cannot limit the size of a file written here";

    std::string said = "Fehler beim Schreiben der Ausgabedatei\nAusgabedatei ZKFILE.ABS entfernt\n";
    if (c.cut) {
      const bool created = c.was == before::nothing || c.was == before::link_to_nothing;
      said += "Ausgabedatei " +
              (link ? (fs::canonical(root.path()) / file).string() : std::string("P.SYM")) +
              (created ? " entfernt\n" : " geleert\n");
    }
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, console(said)) << c.what;
    EXPECT_FALSE(root.exists("run/ZKFILE.ABS")) << c.what;
    EXPECT_EQ(root.read("run/A.SYM"), a_listing) << c.what;
    if (link) {
      EXPECT_EQ(fs::symlink_status(root / "run/P.SYM").type(), fs::file_type::symlink) << c.what;
    }
    if (!c.cut) {
      EXPECT_EQ(root.read(file), p_listing) << c.what;
    } else if (c.was == before::file || c.was == before::link_to_file) {
      EXPECT_TRUE(root.read(file).empty()) << c.what;
    } else {
      EXPECT_FALSE(root.exists(file)) << c.what;
    }
  }
}

TEST_F(Program, OddSizeTakesItsPadByteFromTheSortedSymbolTable) {
  program_file p;
  p.text = {0x4E, 0x75, 0x00};  // T + D = 3: the body is 39 bytes
  p.symbols = {{"zulu", 0x0200, 2}, {"alpha", 0x0200, 0}};
  file("ODD.APL", p.build());
  brenlo({"ODD.APL"});
  const bytes image = dir.read("ZKFILE.ABS");
  ASSERT_EQ(image.size(), 32u + 40u);
  EXPECT_EQ(get_be32(image, 24), 39u);
  // The byte behind the data is the first name byte of the first entry
  // after sorting, as the listing left the table.
  EXPECT_EQ(image.back(), 'a');
}

TEST_F(Program, EmptySegmentsGiveTheHeaderAlone) {
  program_file p;
  p.bss = 0x40;
  file("NIL.APL", p.build());
  brenlo({"NIL.APL"});
  const bytes image = dir.read("ZKFILE.ABS");
  ASSERT_EQ(image.size(), 32u + 36u);
  EXPECT_EQ(image[32], 0x60);
  EXPECT_EQ(image[33], 0x1B);
  EXPECT_EQ(get_be32(image, 32 + 22), 0x206044u);
  EXPECT_EQ(get_be32(image, 32 + 28), 0x800u);
  EXPECT_EQ(get_be32(image, 32 + 32), 0x800u);
  EXPECT_FALSE(dir.exists("NIL.SYM"));
}

TEST_F(Program, HeaderBytesPassThroughWhateverTheyHold) {
  program_file p = worked_example();
  p.branch = 0x1234;
  p.reserved = 0xCAFEBABE;
  p.flags = 0xFFFFFFFF;
  p.reloc_flag = 0xBEEF;
  const bytes original = p.build();
  file("ODDITY.APL", original);
  brenlo({"-f", "10000", "ODDITY.APL"});
  const bytes image = dir.read("ZKFLASH.ABS");
  EXPECT_EQ(image[32], 0x60);
  EXPECT_EQ(image[33], 0x1B);
  EXPECT_TRUE(std::equal(original.begin() + 2, original.begin() + 22, image.begin() + 32 + 2));
  EXPECT_EQ(get_be32(image, 32 + 22), 0x10044u);
  EXPECT_EQ(image[32 + 26], 0xBE);
  EXPECT_EQ(image[32 + 27], 0xEF);
}

TEST_F(Program, DamagedProgramsAreRefusedAndChangeNothing) {
  const auto damaged = [](const std::string& name) {
    return "Programmdatei " + name + " fehlerhaft\n";
  };
  program_file long_lengths = worked_example();
  long_lengths.symbol_length = 0x38 + 9;  // reaches into the fix-up bytes and past the end
  program_file wrapping = worked_example();
  wrapping.text_length = 0xFFFFFFFF;
  program_file outside = worked_example();
  outside.stream = {4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 20, 0};
  // 0x14 + 18 * 254 + 20 = 0x1204: past T + D = 0x1200
  program_file last_longword = worked_example();
  last_longword.first_fixup = 0x11FC;  // o + 4 = T + D exactly: accepted
  last_longword.stream = {0};
  put_be32(last_longword.data, 0x1FC, 0x100);  // a text offset, to be fixed up

  bytes fits_whole = pattern_bytes(262136, 5);
  bytes one_too_many = pattern_bytes(262137, 5);
  for (bytes* b : {&fits_whole, &one_too_many}) {
    program_file big;
    big.text = bytes(b->size() - 28, 0);
    const bytes h = big.header();
    std::copy(h.begin(), h.end(), b->begin());
  }

  struct refusal {
    std::string name;
    bytes content;
    std::string message;  // empty: converted
  };
  const refusal cases[] = {
      {"SHORT.APL", bytes(27, 0x60), damaged("SHORT.APL")},
      {"LENGTHS.APL", long_lengths.build(), damaged("LENGTHS.APL")},
      {"WRAP.APL", wrapping.build(), damaged("WRAP.APL")},
      {"OUTSIDE.APL", outside.build(), damaged("OUTSIDE.APL")},
      {"BIG.APL", one_too_many, "Datei zu gro\x9E\n"},
      {"EDGE.APL", last_longword.build(), ""},
      {"WHOLE.APL", fits_whole, ""},
  };
  for (const auto& c : cases) {
    scratch_folder run;
    run.write("first.bin", "abcdefgh");
    run.write(c.name, c.content);
    run.write("last.bin", "xyz");
    const tool_result r = run_tool(run.path(), {"-v", "first.bin", c.name, "last.bin"});
    if (c.message.empty()) {
      // Converted, between the two others: text at 0x206000 + 40 + 68.
      const std::uint32_t t = get_be32(c.content, 2);
      const std::uint32_t d = get_be32(c.content, 6);
      const std::uint32_t size = 36 + t + d;
      const std::uint32_t text_base = 0x206000 + 40 + 68;
      bytes body = c.content;
      body.resize(28 + t + d);
      body.insert(body.begin() + 28, 8, 0);
      body[1] = 0x1B;
      put_be32(body, 22, text_base);
      std::copy(c.content.begin() + 26, c.content.begin() + 28, body.begin() + 26);
      put_be32(body, 28, 0x800);
      put_be32(body, 32, 0x800 + d);
      if (c.name == "EDGE.APL") {
        // The one fix-up, at the data's last longword.
        put_be32(body, 36 + 0x11FC, 0x100 + text_base);
      }
      char end[16];
      std::snprintf(end, sizeof end, "%x", 0x206000 + 40 + 32 + size + 36);
      EXPECT_EQ(r.out, console("BRENLO2\n\n" + size_line("first.bin", 8) + size_line(c.name, size) +
                               size_line("last.bin", 3) + "\n" + end + " OK\n"))
          << c.name;
      const bytes image = run.read("ZKFILE.ABS");
      ASSERT_EQ(image.size(), 40u + 32u + size + 36u) << c.name;
      bytes stored(image.begin() + 40, image.begin() + 40 + 32 + size);
      put_be32(stored, 20, 0);  // the file's time is not the case's point
      EXPECT_EQ(stored, record(c.name, 0, body)) << c.name;
      EXPECT_EQ(std::string(image.begin() + 72 + size, image.begin() + 80 + size), "last.bin");
      continue;
    }
    EXPECT_EQ(r.out, console("BRENLO2\n\n" + size_line("first.bin", 8) + padded_path(c.name) +
                             c.message + size_line("last.bin", 3) + "\n20604c OK\n"))
        << c.name;
    // No record, no listing; the next record follows the first directly.
    const bytes image = run.read("ZKFILE.ABS");
    EXPECT_EQ(image.size(), 40u + 36u) << c.name;
    EXPECT_EQ(std::string(image.begin() + 40, image.begin() + 48), std::string("last.bin"))
        << c.name;
    EXPECT_EQ(run.entry_count(), 4) << c.name;
  }
}

TEST_F(Program, ProgramEndingInsideItsFirstFixupOffsetIsStoredUnrelocated) {
  program_file p = worked_example();
  p.first_fixup.reset();
  bytes content = p.build();
  content.insert(content.end(), {0x00, 0x00});  // half of a first fix-up offset
  file("CUT.APL", content);
  EXPECT_EQ(brenlo({"CUT.APL"}).out, "");
  const bytes image = dir.read("ZKFILE.ABS");
  ASSERT_EQ(image.size(), 32u + 4644u);
  EXPECT_EQ(get_be32(image, 32 + 36 + 0x10), 0x100u);  // not fixed up
}

}  // namespace
}  // namespace brenlo::test

namespace brenlo::test {
namespace {

TEST_F(Program, ExampleProgramRunsWhereTheImagePutsIt) {
  std::filesystem::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  const tool_result r = brenlo({"-v", "BLINK.APL"});
  EXPECT_EQ(r.out,
            console("BRENLO2\n\n" + size_line("BLINK.APL", 36 + 0x30 + 0x18) + "\n20608c OK\n"));
  const bytes image = dir.read("ZKFILE.ABS");
  const std::size_t text = 32 + 36;
  const std::size_t data = text + 0x30;
  EXPECT_EQ(get_be32(image, text + 0x02), 0x800u);       // lea banner
  EXPECT_EQ(get_be32(image, text + 0x08), 0x818u);       // lea line (bss behind the data)
  EXPECT_EQ(get_be32(image, text + 0x12), 0x80Cu);       // movea.l #blinks
  EXPECT_EQ(get_be32(image, text + 0x1A), 0x00FF8001u);  // LED_PORT stays
  EXPECT_EQ(get_be32(image, text + 0x2C), 0x20605Au);    // jmp loop
  EXPECT_EQ(get_be32(image, data + 0x10), 0x206044u);    // vectors: start
  EXPECT_EQ(get_be32(image, data + 0x14), 0x20605Au);    //          loop
  const bytes listing = dir.read("BLINK.SYM");
  EXPECT_EQ(std::string(listing.begin(), listing.end()),
            "\tSymbol       Typ      Wert    \r\n\r\n"
            "\tDELAY        CONST        c350 e000\r\n"
            "\tLED_PORT     CONST      ff8001 e000\r\n"
            "\tline         BSS           818 8100\r\n"
            "\tstart        TEXT       206044 a200\r\n"
            "\tcopy         TEXT       206050 8200\r\n"
            "\tloop         TEXT       20605a 8200\r\n"
            "\twait         TEXT       20606a 8200\r\n"
            "\tbanner       DATA          800 8400\r\n"
            "\tblinks       DATA          80c 8400\r\n"
            "\tvectors      DATA          810 8400\r\n");
}

}  // namespace
}  // namespace brenlo::test
