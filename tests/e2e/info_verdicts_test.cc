// brenlo-info's verdicts agree with the bytes: --diff's status is cmp's,
// the simplest cause that explains every byte is the one named, and an
// answer of --where agrees with itself however the address is asked.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/info_case.h"
#include "support/program_file.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;

class InfoVerdicts : public info_case {
 protected:
  void SetUp() override { pack_two_files(); }

  // A copy of a file of the case's folder, filled with FF to size bytes.
  void padded(const std::string& from, const std::string& to, std::size_t size) const {
    bytes b = dir.read(from);
    b.resize(size, 0xFF);
    dir.write(to, b);
  }
};

// 0 only where both sides hold the same bytes (an erased tail counting as
// erased) and neither has a fault; 1 where they differ or either has a
// fault; 2 where one cannot be read.
TEST_F(InfoVerdicts, DiffStatusIsThatOfCmp) {
  padded("ZKFILE.UPR", "U.PAD", 131072);
  padded("ZKFILE.LWR", "L.PAD", 131072);
  padded("ZKFILE.ABS", "ZKTAIL.ABS", dir.read("ZKFILE.ABS").size() + 64);
  dir.write("junk.bin", "this is no image of brenlo's");
  bytes changed = dir.read("ZKFILE.ABS");
  changed[40] ^= 1;
  dir.write("CHANGED.ABS", changed);
  const struct {
    std::vector<std::string> sides;
    int status;
  } cases[] = {
      {{"ZKFILE.ABS", "ZKFILE.ABS"}, 0},
      {{"ZKFILE.ABS", "--upper", "U.PAD", "--lower", "L.PAD"}, 0},
      {{"ZKFILE.ABS", "--upper", "U.PAD", "--lower", "ZKFILE.LWR"}, 0},
      {{"ZKTAIL.ABS", "ZKFILE.ABS"}, 0},
      {{"junk.bin", "junk.bin"}, 1},
      {{"ZKFILE.ABS", "CHANGED.ABS"}, 1},
      {{"ZKFILE.ABS", "none.ABS"}, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--diff"};
    args.insert(args.end(), c.sides.begin(), c.sides.end());
    const tool_result r = info(args);
    EXPECT_EQ(r.status, c.status) << c.sides[0] << " " << c.sides[1] << ": " << r.out;
    args.insert(args.begin(), "--json");
    const tool_result j = info(args);
    EXPECT_EQ(j.status, c.status) << c.sides[1];
    if (c.status != 2) {
      // junk.bin against itself: the same bytes, and faults all the same.
      EXPECT_EQ(json::parse(j.out)["diff"]["same_bytes"],
                c.status == 0 || c.sides[0] == c.sides[1]);
    }
  }
}

// Each side of --diff is read once: a FIFO (a programmer's read piped in)
// is compared, not waited on for a second reading.
TEST_F(InfoVerdicts, DiffReadsEachSideOnce) {
  if (!make_fifo(dir / "OLD.FIFO")) GTEST_SKIP() << "no FIFOs here";
  const std::string folder = dir.path().string();
  ASSERT_EQ(std::system(("cat '" + folder + "/ZKFILE.ABS' > '" + folder + "/OLD.FIFO' &").c_str()),
            0);
  const tool_result r = info({"-q", "--diff", "OLD.FIFO", "ZKFILE.ABS"});
  EXPECT_EQ(r.status, 0) << r.err;
}

// A side with a fault its own listing finds (with the same -a) makes
// --diff's status 1, however alike the two sides are: no record at all, a
// program whose text base puts the start elsewhere than the others', images
// made for another start than -a gives. Beside them, the same images
// without the fault are 0.
TEST_F(InfoVerdicts, DiffOfASideWithAFaultIsOne) {
  for (const char* name : {"A.APL", "B.APL"}) {
    fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / name);
  }
  pack({"A.APL", "B.APL"});
  dir.write("TWO.ABS", dir.read("ZKFILE.ABS"));
  const std::uint64_t second = info_json({"TWO.ABS"})["records"][1]["offset"];
  bytes off = dir.read("TWO.ABS");
  off[second + 32 + 22 + 3] ^= 0x10;  // the low byte of its text base
  dir.write("OFF.ABS", off);
  dir.write("EMPTY1.ABS", "");
  dir.write("EMPTY2.ABS", "");
  const struct {
    std::vector<std::string> start;  // -a, for the diff and each listing
    std::string old_side, new_side;
    int status;
    std::string fault;
  } cases[] = {
      {{}, "EMPTY1.ABS", "EMPTY2.ABS", 1, "fault: EMPTY1.ABS: 0: no records"},
      {{},
       "OFF.ABS",
       "OFF.ABS",
       1,
       "fault: OFF.ABS: " + hex(second) + ": converted program: text base "},
      {{"-a", "400000"},
       "TWO.ABS",
       "TWO.ABS",
       1,
       "fault: TWO.ABS: 0: converted program: text base 0x206044 is not the record's address + "
       "68 (0x400044): the image was made for start address 0x206000"},
      {{}, "TWO.ABS", "TWO.ABS", 0, ""},
      {{"-a", "206000"}, "TWO.ABS", "TWO.ABS", 0, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.start;
    args.insert(args.end(), {"--diff", c.old_side, c.new_side});
    const tool_result r = info(args);
    EXPECT_EQ(r.status, c.status) << c.old_side << " " << c.new_side << ": " << r.out << r.err;
    if (!c.fault.empty()) {
      EXPECT_NE(r.out.find(c.fault), std::string::npos) << r.out;
    }
    // The listing of each side alone says the same.
    for (const std::string& side : {c.old_side, c.new_side}) {
      std::vector<std::string> listing = c.start;
      listing.insert(listing.end(), {"-q", side});
      EXPECT_EQ(info(listing).status, c.status) << side;
    }
  }
}

// Every input is read once. A stream given twice (by any spelling) cannot
// give its bytes to both: refused as a usage error before either is
// opened, so nothing waits on a second open (a hang fails the test by its
// time limit). The same regular file given twice is read once for both.
TEST_F(InfoVerdicts, EachInputIsReadOnce) {
  const struct {
    std::vector<std::string> args;
    int status;
  } files[] = {
      {{"--diff", "ZKFILE.ABS", "./ZKFILE.ABS"}, 0},
      {{"ZKFILE.ABS", "--upper", "ZKFILE.UPR", "--upper", "./ZKFILE.UPR", "--lower", "ZKFILE.LWR"},
       0},
      {{"ZKFILE.UPR", "ZKFILE.LWR", "--releases", "ZKFILE.ABS", "."}, 0},
  };
  for (const auto& c : files) {
    const tool_result r = info(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << ": " << r.out << r.err;
  }
  const std::string twice =
      " name one stream (standard input, a FIFO, a device): its bytes can be read only once; "
      "give it once\nusage: brenlo-info ";
  // Standard input, from a file: its second reading would be empty.
  const std::vector<std::string> stdin_twice[] = {
      {"--upper", "-", "--upper", "-", "--lower", "ZKFILE.LWR"},
      {"-", "--where-in", "-"},
  };
  for (const auto& args : stdin_twice) {
    const tool_result r = run_info_tool_reading(dir.path(), args, (dir / "ZKFILE.UPR").string());
    if (r.status == -2) break;  // no such run here
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_EQ(r.err.rfind("brenlo-info: - and -" + twice, 0), 0u) << r.err;
  }
  if (!make_fifo(dir / "F.FIFO")) GTEST_SKIP() << "no FIFOs here";
  fs::create_directory(dir / "sub");
  const struct {
    std::vector<std::string> args;
    std::string first, second;
  } fifos[] = {
      {{"--diff", "F.FIFO", "F.FIFO"}, "F.FIFO", "F.FIFO"},
      {{"--diff", "--upper", "F.FIFO", "--lower", "ZKFILE.LWR", "sub/../F.FIFO"},
       "F.FIFO",
       "sub/../F.FIFO"},
      {{"--upper", "F.FIFO", "--upper", "F.FIFO", "--lower", "ZKFILE.LWR"}, "F.FIFO", "F.FIFO"},
      {{"F.FIFO", "--where-in", "./F.FIFO"}, "F.FIFO", "./F.FIFO"},
      {{"--upper", "F.FIFO", "--lower", "ZKFILE.LWR", "--releases", "F.FIFO"}, "F.FIFO", "F.FIFO"},
  };
  for (const auto& c : fifos) {
    const tool_result r = info(c.args);
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_EQ(r.out, "") << c.args[1];
    EXPECT_EQ(r.err.rfind("brenlo-info: " + c.first + " and " + c.second + twice, 0), 0u) << r.err;
  }
}

// A standard input the tool was started without cannot be read: said, and
// status 2, not an empty image or an empty text.
TEST_F(InfoVerdicts, AClosedStandardInputCannotBeRead) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-"}, {"ZKFILE.ABS", "--where-in", "-"}}) {
    const tool_result r = run_info_tool_without_input(dir.path(), args);
    if (r.status == -2) GTEST_SKIP() << "a process cannot be started so here";
    EXPECT_EQ(r.status, 2) << args.back() << ": " << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("brenlo-info: -: cannot read it (", 0), 0u) << r.err;
  }
}

// A record that shrinks: its first differing byte lies inside it (its
// header's size), not in the next record's header; an empty body compares
// too.
TEST_F(InfoVerdicts, DiffNamesAByteInsideARecordThatShrinks) {
  dir.make_folder("old");
  dir.make_folder("new");
  dir.write("old/A.TXT", "abcdefgh");
  dir.write("new/A.TXT", "abcd");
  for (const char* side : {"old", "new"}) {
    dir.write(std::string(side) + "/EMPTY.BIN", "");
    dir.write(std::string(side) + "/B.TXT", "same");
    for (const char* f : {"/A.TXT", "/EMPTY.BIN", "/B.TXT"})
      set_time(dir / (side + std::string(f)), known_time);
    ASSERT_EQ(run_tool(dir / side, {"EMPTY.BIN", "A.TXT", "B.TXT"}).status, 0);
  }
  const json j = info_json({"--diff", "old/ZKFILE.ABS", "new/ZKFILE.ABS"})["diff"];
  ASSERT_EQ(j["records"].size(), 3u);
  EXPECT_EQ(j["records"][0]["change"], "unchanged");
  const json& a = j["records"][1];
  EXPECT_EQ(a["change"], "changed");
  const std::uint64_t offset = a["new"]["offset"];
  EXPECT_EQ(a["first"], offset + 24);  // the size field of its own header
  EXPECT_EQ(a["parts"], (json{"size"}));
  // The 4 bytes the body lost, and the size field's byte (8 to 4).
  EXPECT_EQ(a["differing_bytes"], 5);
  const tool_result text = info({"--diff", "old/ZKFILE.ABS", "new/ZKFILE.ABS"});
  EXPECT_NE(text.out.find(console("changed A.TXT: 5 bytes differ, the first at image offset 0x" +
                                  hex(offset + 24) + " (size); size 8 to 4 bytes\n")),
            std::string::npos)
      << text.out;
}

// Every byte that differs is listed in the record it lies in, the record
// header's fields and the pad byte as well as the body: a record whose time
// alone changed is changed, with its two times, and the chips' verdict is
// that of the bytes listed (a time that goes from none to one clears bits
// only: status 1, yet burned over without erasing). Beside them, the same
// image is unchanged, status 0.
TEST_F(InfoVerdicts, DiffListsEveryChangedFieldOfARecord) {
  const std::string rest("B.BIN\0KEPT", 10);  // a name, and bytes behind its NUL
  const auto image = [](const std::string& a_name, std::int32_t a_time, const std::string& a_body,
                        const std::string& b_name, unsigned char b_pad) {
    return concat({record(a_name, a_time, to_bytes(a_body)),
                   record(b_name, known_time, to_bytes("xyz"), b_pad)});
  };
  const auto none = static_cast<std::int32_t>(0xFFFFFFFF);
  dir.write("OLD.ABS", image("A.TXT", known_time, "abcd", rest, 0x00));
  dir.write("NONE.ABS", image("A.TXT", none, "abcd", rest, 0x00));
  const std::uint64_t b = 32 + 4;  // B.BIN's offset
  const struct {
    const char* what;
    std::string old_image;
    bytes new_image;
    std::size_t record;  // the one that changed
    json change;         // its entry's "change", "first", "parts", "fields", "differing_bytes"
    std::string line;    // the start of its text line
    bool upper, lower;   // burned over
  } cases[] = {
      {"time only, one bit set",
       "OLD.ABS",
       image("A.TXT", known_time + 1, "abcd", rest, 0x00),
       0,
       {{"change", "changed"},
        {"first", 20},
        {"parts", {"time"}},
        {"fields", {{{"field", "time"}, {"old", known_time}, {"new", known_time + 1}}}},
        {"differing_bytes", 1}},
       "changed A.TXT: 1 byte differs, the first at image offset 0x14 (time); time ",
       true,
       false},
      {"time from none, bits cleared only",
       "NONE.ABS",
       image("A.TXT", known_time, "abcd", rest, 0x00),
       0,
       {{"change", "changed"},
        {"first", 20},
        {"parts", {"time"}},
        {"fields", {{{"field", "time"}, {"old", nullptr}, {"new", known_time}}}},
        {"differing_bytes", 4}},
       "changed A.TXT: 4 bytes differ, the first at image offset 0x14 (time); time none to ",
       true,
       true},
      {"name only, its letters' case",
       "OLD.ABS",
       image("a.TXT", known_time, "abcd", rest, 0x00),
       0,
       {{"change", "changed"},
        {"first", 0},
        {"parts", {"name"}},
        {"fields", {{{"field", "name"}, {"old", "A.TXT"}, {"new", "a.TXT"}}}},
        {"differing_bytes", 1}},
       "changed a.TXT: 1 byte differs, the first at image offset 0x0 (name); name A.TXT to a.TXT\n",
       false,
       true},
      {"the bytes behind a name",
       "OLD.ABS",
       image("A.TXT", known_time, "abcd", std::string("B.BIN\0KEPt", 10), 0x00),
       1,
       {{"change", "changed"},
        {"first", b + 6},
        {"parts", {"name-rest"}},
        {"fields",
         {{{"field", "name-rest"},
           {"old", "KEPT" + std::string(10, '\0')},
           {"new", "KEPt" + std::string(10, '\0')}}}},
        {"differing_bytes", 1}},
       "changed B.BIN: 1 byte differs, the first at image offset 0x2a (name-rest); the bytes "
       "behind "
       "its name KEPT\\x00",
       true,
       false},
      {"size and body",
       "OLD.ABS",
       image("A.TXT", known_time, "abcdef", rest, 0x00),
       0,
       {{"change", "changed"},
        {"first", 24},
        {"parts", {"size", "body"}},
        {"fields", {{{"field", "size"}, {"old", 4}, {"new", 6}}}},
        {"differing_bytes", 3}},
       "changed A.TXT: 3 bytes differ, the first at image offset 0x18 (size, body); size 4 to 6 "
       "bytes\n",
       false,
       false},
      {"a body byte",
       "OLD.ABS",
       image("A.TXT", known_time, "abcD", rest, 0x00),
       0,
       {{"change", "changed"},
        {"first", 35},
        {"parts", {"body"}},
        {"fields", json::array()},
        {"differing_bytes", 1}},
       "changed A.TXT: 1 byte differs, the first at image offset 0x23 (body)\n",
       true,
       true},
      {"the pad byte",
       "OLD.ABS",
       image("A.TXT", known_time, "abcd", rest, 0x5A),
       1,
       {{"change", "changed"},
        {"first", b + 32 + 3},
        {"parts", {"pad"}},
        {"fields", {{{"field", "pad"}, {"old", 0}, {"new", 0x5A}}}},
        {"differing_bytes", 1}},
       "changed B.BIN: 1 byte differs, the first at image offset 0x47 (pad); pad byte 00 to 5A "
       "(hex)\n",
       true,
       false},
      {"nothing",
       "OLD.ABS",
       image("A.TXT", known_time, "abcd", rest, 0x00),
       0,
       {{"change", "unchanged"},
        {"first", nullptr},
        {"parts", json::array()},
        {"fields", json::array()},
        {"differing_bytes", 0}},
       "unchanged A.TXT\n",
       true,
       true},
  };
  for (const auto& c : cases) {
    dir.write("NEW.ABS", c.new_image);
    const bool same = c.change["change"] == "unchanged";
    const tool_result text = info({"--diff", c.old_image, "NEW.ABS"});
    EXPECT_EQ(text.status, same ? 0 : 1) << c.what;
    EXPECT_NE(text.out.find(console(c.line)), std::string::npos) << c.what << ":\n" << text.out;
    EXPECT_EQ(text.out.find("erase it first") == std::string::npos, c.upper && c.lower) << c.what;
    const tool_result j = info({"--json", "--diff", c.old_image, "NEW.ABS"});
    EXPECT_EQ(j.status, text.status) << c.what;
    const json d = json::parse(j.out)["diff"];
    EXPECT_EQ(d["same_bytes"], same) << c.what;
    json entry = d["records"][c.record];
    for (const char* key : {"name", "moved", "old", "new"}) entry.erase(key);
    EXPECT_EQ(entry, c.change) << c.what;
    EXPECT_EQ(d["chips"]["upper"]["burn_over"], c.upper) << c.what;
    EXPECT_EQ(d["chips"]["lower"]["burn_over"], c.lower) << c.what;
    // The other records unchanged (moved behind a body that grew); where
    // none moved, each byte the chips count lies in the record listed.
    const bool grew = c.new_image.size() != dir.read(c.old_image).size();
    std::uint64_t listed = 0;
    for (std::size_t i = 0; i < d["records"].size(); ++i) {
      const json& r = d["records"][i];
      EXPECT_EQ(r["moved"], grew && i > c.record) << c.what;
      if (i != c.record) {
        EXPECT_EQ(r["change"], "unchanged") << c.what;
      }
      listed += r["differing_bytes"].get<std::uint64_t>();
    }
    if (!grew) {
      EXPECT_EQ(listed, d["chips"]["upper"]["differing_bytes"].get<std::uint64_t>() +
                            d["chips"]["lower"]["differing_bytes"].get<std::uint64_t>())
          << c.what;
    }
  }
}

// A rebuild where only a file's time changed: that record is changed, its
// times said, and the status is 1; the same rebuild of the same files is
// the same image, status 0.
TEST_F(InfoVerdicts, DiffOfARebuildAfterATouchNamesTheTime) {
  dir.write("OLD.ABS", dir.read("ZKFILE.ABS"));
  pack({"BLANK.BIN", "VERSION.TXT"});
  EXPECT_EQ(info({"-q", "--diff", "OLD.ABS", "ZKFILE.ABS"}).status, 0);
  set_time(dir / "VERSION.TXT", known_time + 86400);
  pack({"BLANK.BIN", "VERSION.TXT"});
  const tool_result r = info({"--diff", "OLD.ABS", "ZKFILE.ABS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(console("unchanged BLANK.BIN\n")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("changed VERSION.TXT: 3 bytes differ, the first at image offset 0x160 "
                       "(time); time 2023-11-1"),
            std::string::npos)
      << r.out;
  const json d = info_json({"--diff", "OLD.ABS", "ZKFILE.ABS"})["diff"];
  EXPECT_EQ(d["records"][1]["fields"],
            (json{{{"field", "time"}, {"old", known_time}, {"new", known_time + 86400}}}));
}

// A symbol's answer has every place its address has, however it is asked:
// a label behind the last instruction, the end of the bss, $HEX; a sum
// past ffffffff is refused, and a PROG that lacks the name is said.
TEST_F(InfoVerdicts, WhereAnswersASymbolAsItsAddress) {
  program_file one;
  one.text = bytes(8, 0x4E);
  one.data = bytes(8, 1);
  one.bss = 4;
  // Values from the text's start: the data at 8, the bss at 16.
  one.symbols = {
      {"go1", 0xA200, 0}, {"end1", 0xA200, 8}, {"data1", 0x8400, 8}, {"bss_end1", 0x8100, 20}};
  program_file two;
  two.text = bytes(4, 0x4E);
  two.data = bytes(16, 2);
  two.bss = 8;
  two.symbols = {{"go2", 0xA200, 0}, {"d2", 0x8400, 4}};
  file("ONE.APL", one.build());
  file("TWO.APL", two.build());
  pack({"ONE.APL", "TWO.APL"});
  const std::string text_end = hex(0x206000 + 68 + 8);
  const struct {
    std::string symbol, address;
  } same[] = {{"end1", text_end},
              {"bss_end1", "80c"},
              {"ONE.APL:bss_end1", "80c"},
              {"go1+8", text_end},
              {"data1", "800"}};
  for (const auto& c : same) {
    const tool_result by_symbol = info({"-q", "ZKFILE.ABS", "-w", c.symbol});
    const tool_result by_address = info({"-q", "ZKFILE.ABS", "-w", c.address});
    ASSERT_EQ(by_symbol.status, 0) << c.symbol << ": " << by_symbol.err;
    std::string expected;
    for (std::size_t at = 0, end; at < by_address.out.size(); at = end) {
      end = by_address.out.find('\n', at) + 1;
      expected += c.symbol + ": " + by_address.out.substr(at, end - at);
    }
    EXPECT_EQ(by_symbol.out, expected) << c.symbol;
    EXPECT_EQ(by_address.out.find("not in the image"), std::string::npos) << by_address.out;
  }
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "$" + text_end}).out,
            info({"-q", "ZKFILE.ABS", "-w", text_end}).out);
  const struct {
    std::string word, said;
  } refused[] = {
      {"go1+ffffffff", "--where go1+ffffffff: the address passes ffffffff"},
      {"TWO.APL:go1", "--where TWO.APL:go1: the listing of TWO.APL lacks the symbol go1"},
      {"NONE.APL:go1", "--where NONE.APL:go1: no program's listing holds the symbol go1"},
  };
  for (const auto& c : refused) {
    const tool_result r = info({"-q", "ZKFILE.ABS", "-w", c.word});
    EXPECT_EQ(r.status, 2) << c.word;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
  }
}

// A read or programming that stopped is named before any wiring fault
// that explains the same bytes (cut at +40, +80, +a6 or +100 these looked
// like A7 and A8 tied, or A8 and A9 crossed), padded with FF or with the
// --fill byte; and a chip read as a larger part is named when the other
// chip was read right.
TEST_F(InfoVerdicts, TheSimplestCauseIsNamed) {
  for (const char* name : {"BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"}) {
    fs::copy_file(std::string(BRENLO_EXAMPLES) + "/" + name, dir / name,
                  fs::copy_options::overwrite_existing);
  }
  file("BIG.BIN", pattern_bytes(100000, 3));
  pack({"BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"});
  dir.write("SMALL.ABS", dir.read("ZKFILE.ABS"));
  dir.write("SMALL.UPR", dir.read("ZKFILE.UPR"));
  dir.write("SMALL.LWR", dir.read("ZKFILE.LWR"));
  pack({"BLANK.BIN", "BIG.BIN", "VERSION.TXT"});
  const auto cut = [this](const std::string& from, std::size_t at, unsigned char pad) {
    bytes b = dir.read(from);
    b.resize(at);
    b.resize(131072, pad);
    dir.write("CUT.BIN", b);
  };
  const struct {
    const char* image;
    std::size_t at;
    unsigned char pad;
  } cases[] = {{"SMALL", 0x40, 0xFF},   {"SMALL", 0x80, 0xFF},    {"SMALL", 0xa6, 0xFF},
               {"SMALL", 0x100, 0xFF},  {"ZKFILE", 0x8000, 0xFF}, {"SMALL", 0x100, 0x00},
               {"ZKFILE", 0x8000, 0x00}};
  for (const auto& c : cases) {
    cut(std::string(c.image) + ".UPR", c.at, c.pad);
    std::vector<std::string> args{"-q",      std::string(c.image) + ".ABS", "--upper", "CUT.BIN",
                                  "--lower", std::string(c.image) + ".LWR"};
    if (c.pad != 0xFF) args.insert(args.end(), {"--fill", "00"});
    const tool_result r = info(args);
    EXPECT_EQ(r.status, 1) << c.image << " +" << hex(c.at);
    EXPECT_NE(r.out.find("CUT.BIN: cause: the programming or the read stopped at image offset"),
              std::string::npos)
        << c.image << " +" << hex(c.at) << " fill " << int{c.pad} << ": " << r.out;
  }
  // One chip read as a part of four times its size: its lane repeats.
  bytes mirrored = dir.read("SMALL.UPR");
  mirrored.resize(1024, 0xFF);
  bytes four;
  for (int i = 0; i < 4; ++i) four.insert(four.end(), mirrored.begin(), mirrored.end());
  dir.write("FOUR.BIN", four);
  const tool_result r = info({"-q", "SMALL.ABS", "--upper", "FOUR.BIN", "--lower", "SMALL.LWR"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("FOUR.BIN: cause: the read repeats every 1 KiB"), std::string::npos)
      << r.out;
}

// The words fit what they count and where it lies: the singular for one,
// a warning placed on its chip as a fault is, no "last record" where there
// is none.
TEST_F(InfoVerdicts, TheWordsFitTheirCounts) {
  append("ZKFILE.ABS", bytes(1, 0xFF));
  bytes changed = dir.read("ZKFILE.ABS");
  changed[32 + 300 + 32 + 2] ^= 1;  // in VERSION.TXT, at an even offset
  dir.write("NEW.ABS", changed);
  dir.write("ONE.ABS", bytes(1, 'x'));
  bytes blank(dir.read("ZKFILE.UPR").size(), 0xFF);
  dir.write("BLANK.UPR", blank);
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"ZKFILE.ABS"}, "erased tail    1 byte\n"},
      {{"ONE.ABS"}, "ONE.ABS  1 byte  sum16"},
      {{"--diff", "ZKFILE.ABS", "NEW.ABS"}, "changed VERSION.TXT: 1 byte differs, the first"},
      {{"--diff", "ZKFILE.ABS", "NEW.ABS"}, "upper chip: 1 byte differs; "},
      {{"-a", "fffea4", "ZKFILE.ABS"},
       "14c (upper +a6): warning: record at fffff0 reaches past ffffff, the end of the 68000's "
       "address space (1 record does)"},
      {{"--upper", "BLANK.UPR", "--lower", "ZKFILE.LWR"},
       "1 (lower +0): no record, and not erased: bytes that are not FF before any record"},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.args);
    EXPECT_NE(r.out.find(console(c.said)), std::string::npos) << c.said << "\n" << r.out;
    EXPECT_EQ(r.out.find(" 1 bytes"), std::string::npos) << r.out;
  }
  const json j = info_json({"-a", "fffea4", "ZKFILE.ABS"});
  ASSERT_EQ(j["warnings"].size(), 1u);
  EXPECT_EQ(j["warnings"][0]["chip"], "upper");
  EXPECT_EQ(j["warnings"][0]["chip_offset"], 0xa6);
}

}  // namespace
}  // namespace brenlo::test
