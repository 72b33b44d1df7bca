// At the firmware engineer's desk: the instructions at an address of a
// crash, the same on every system.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/info_case.h"
#include "support/program_file.h"
#include "support/wiring_faults.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;

class InfoDesk : public info_case {
 protected:
  void SetUp() override {
    for (const char* name : {"BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"}) {
      fs::copy_file(std::string(BRENLO_EXAMPLES) + "/" + name, dir / name);
    }
    brenlo({"BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"});
  }
};

// Decoded forward from the nearest symbol below the address, its own
// instruction marked, branch targets and absolute operands by symbol; an
// address inside an instruction is said; no instructions outside a text.
TEST_F(InfoDesk, TheInstructionsAroundAnAddressAreShown) {
  const tool_result r =
      info({"-q", "ZKFILE.ABS", "-w", "206214", "-w", "2061f4", "-w", "80c", "--disassemble", "2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, console("206214  BLINK.APL text +2c  wait+6 (image offset 214, upper +10a)\n"
                           "  206214 is inside the instruction at 206212\n"
                           "    20620e  5380                  subq.l #$1, d0    <wait>\n"
                           "    206210  66fc                  bne.b wait\n"
                           "  > 206212  4ef9 0020 61fe        jmp loop\n"
                           "2061f4  BLINK.APL text +c  copy (image offset 1f4, upper +fa)\n"
                           "  > 2061f4  12d8                  move.b (a0)+, (a1)+    <copy>\n"
                           "    2061f6  66fc                  bne.b copy\n"
                           "    2061f8  247c 0000 080c        movea.l #$80c, a2\n"
                           "80c  BLINK.APL data +c  blinks (initial value at image offset 224, "
                           "upper +112)\n"));
  const json where =
      info_json({"ZKFILE.ABS", "-w", "206214", "-w", "80c", "--disassemble", "0"})["where"];
  EXPECT_EQ(where[0]["inside"], 0x206212);
  EXPECT_EQ(where[0]["instructions"],
            json::parse(R"([{"address": 2122258, "bytes": "4ef9002061fe", "text": "jmp loop",
                             "symbol": null, "own": true, "cut": false}])"));
  EXPECT_TRUE(where[1]["instructions"].is_null());
  // The README's crash log: each address of a text with its instructions.
  file("crash.txt", "bus error at PC=0x206200, address $80c\nD0=0020605c D1=00000003\n");
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--where-in", "crash.txt", "--disassemble", "1"}).out,
            console("bus error at PC=0x206200, address $80c\n"
                    "    206200  BLINK.APL text +18  loop+2 (image offset 200, upper +100)\n"
                    "      206200 is inside the instruction at 2061fe\n"
                    "      > 2061fe  0a39 0001 00ff 8001   eori.b #$1, LED_PORT    <loop>\n"
                    "        206206  5292                  addq.l #$1, (a2)\n"
                    "    80c  BLINK.APL data +c  blinks (initial value at image offset 224, upper "
                    "+112)\n"
                    "D0=0020605c D1=00000003\n"
                    "    20605c  BLANK.BIN +3c (image offset 5c, upper +2e)\n"
                    "    3  not in the image, which lies at 206000 up to 206230\n"));
  // Only with -w or --where-in.
  EXPECT_EQ(info({"ZKFILE.ABS", "--disassemble", "2"}).status, 2);
}

// Where the decoder is a module of its own, one that cannot be loaded (here
// a file of its name that is no shared object, found first through
// LD_LIBRARY_PATH) is said with the system's reason and ends the run with
// status 2; the answers are given without their instructions.
TEST_F(InfoDesk, ADecoderThatCannotBeLoadedIsSaid) {
#ifndef BRENLO_DECODER_FILE
  GTEST_SKIP() << "this build links the decoder in";
#else
  file(std::string("lib/") + BRENLO_DECODER_FILE, "not a shared object\n");
  ::setenv("LD_LIBRARY_PATH", (dir / "lib").c_str(), 1);
  const tool_result r = info({"-q", "ZKFILE.ABS", "-w", "2061f4", "--disassemble", "1"});
  ::unsetenv("LD_LIBRARY_PATH");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, console("2061f4  BLINK.APL text +c  copy (image offset 1f4, upper +fa)\n"));
  EXPECT_NE(r.err.find("brenlo-info: --disassemble: the 68000 decoder cannot be opened ("),
            std::string::npos)
      << r.err;
#endif
}

// The listing beside the chips is found in the folder of the first read of
// a chip read several times, as beside a single read.
TEST_F(InfoDesk, TheListingBesideSeveralReadsIsFound) {
  dir.make_folder("r1");
  dir.make_folder("r2");
  brenlo({"-s", "BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"});
  for (const char* folder : {"r1", "r2"}) {
    fs::copy_file(dir / "ZKFILE.UPR", dir / folder / "U.BIN");
    fs::copy_file(dir / "ZKFILE.LWR", dir / folder / "L.BIN");
  }
  fs::copy_file(dir / "BLINK.SYM", dir / "r1" / "BLINK.SYM");
  const std::string loop = "2061fe  BLINK.APL text +16  loop (image offset 1fe, upper +ff)\n";
  EXPECT_EQ(info({"-q", "--upper", "r1/U.BIN", "--lower", "r1/L.BIN", "-w", "2061fe"}).out,
            console(loop));
  const tool_result reads = info(
      {"-q", "--upper", "r1/U.BIN", "--upper", "r2/U.BIN", "--lower", "r1/L.BIN", "-w", "2061fe"});
  EXPECT_EQ(reads.status, 0) << reads.err;
  EXPECT_EQ(reads.out, console(loop));
}

// A program whose header gives a text longer than its body (a fault of
// the record): its text is what the body holds, and no byte behind the
// body is decoded, or given as the place of an address.
TEST_F(InfoDesk, ATextPastItsBodyIsTakenOnlyAsFarAsTheBody) {
  bytes image = dir.read("ZKFILE.ABS");
  const std::size_t body = 0x1a4 + 32, end = body + 108;  // BLINK.APL's
  put_be32(image, body + 2, 0xffffffff);                  // its text length
  dir.write("ZKFILE.ABS", image);
  const tool_result r = info({"-q", "ZKFILE.ABS", "-w", "206200", "--disassemble", "3"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, console("1a4 (upper +d2): converted program: 36 + text 4294967295 + data 24 "
                           "bytes is not its size 108\n"
                           "206200  BLINK.APL text +18  loop+2 (image offset 200, upper +100)\n"
                           "  206200 is inside the instruction at 2061fe\n"
                           "  > 2061fe  0a39 0001 00ff 8001   eori.b #$1, LED_PORT    <loop>\n"
                           "    206206  5292                  addq.l #$1, (a2)\n"
                           "    206208  203c 0000 c350        move.l #$c350, d0\n"
                           "    20620e  5380                  subq.l #$1, d0    <wait>\n"));
  // Up to the body's last word, each instruction the image's bytes there;
  // the data's initial value, which the header puts behind the text, is
  // nowhere in the image.
  const json where = info_json({"ZKFILE.ABS", "-w", "206228", "-w", "20622e", "-w", "206230", "-w",
                                "80c", "--disassemble", "100"})["where"];
  for (const std::size_t k : {0u, 1u}) {
    ASSERT_FALSE(where[k]["instructions"].empty()) << k;
    for (const json& i : where[k]["instructions"]) {
      const std::uint64_t at = i["address"].get<std::uint64_t>() - 0x206000;
      const std::string code = i["bytes"];
      ASSERT_LE(at + code.size() / 2, end) << i;
      std::string there;
      for (std::size_t b = 0; b < code.size() / 2; ++b) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", image[at + b]);
        there += two;
      }
      EXPECT_EQ(code, there) << i;
    }
  }
  EXPECT_EQ(where[0]["places"][0]["part"], "text");
  // Decoded to the body's end, and not beyond it.
  const json& last = where[1]["instructions"].back();
  EXPECT_EQ(
      last["address"].get<std::size_t>() - 0x206000 + last["bytes"].get<std::string>().size() / 2,
      end);
  EXPECT_TRUE(where[2]["places"].empty());  // behind the image
  EXPECT_TRUE(where[2]["instructions"].is_null());
  EXPECT_EQ(where[3]["places"][0]["part"], "data");
  EXPECT_TRUE(where[3]["places"][0]["image_offset"].is_null());
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "80c"}).out,
            console("1a4 (upper +d2): converted program: 36 + text 4294967295 + data 24 bytes is "
                    "not its size 108\n"
                    "80c  BLINK.APL data +c  blinks (no initial value in the image: the record's "
                    "body ends before it)\n"));
}

// An instruction the text's end cuts is shown as the data it is, never
// decoded from bytes that are not there; a word that is no 68000
// instruction is a data word, and the decoding goes on behind it.
TEST_F(InfoDesk, ACutInstructionIsDataAndDecodingGoesOnBehindAWordThatIsNone) {
  program_file cut;
  cut.text = {0x4e, 0x71, 0x4e, 0x71, 0x4e, 0xf9, 0x00, 0x20};
  cut.first_fixup = 0;
  file("CUT.APL", cut.build());
  brenlo({"CUT.APL"});
  const tool_result r = info({"-q", "ZKFILE.ABS", "-w", "206048", "--disassemble", "5"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            console("symbols missing: no listing CUT.SYM found for CUT.APL\n"
                    "206048  CUT.APL text +4  (its symbol listing was not found) (image offset "
                    "48, upper +24)\n"
                    "    206044  4e71                  nop\n"
                    "    206046  4e71                  nop\n"
                    "  > 206048  4ef9                  dc.w $4ef9    (cut by the text's end)\n"
                    "    20604a  0020                  dc.w $0020    (cut by the text's end)\n"));
  const json where = info_json({"ZKFILE.ABS", "-w", "206048", "--disassemble", "0"})["where"];
  EXPECT_EQ(where[0]["instructions"],
            json::parse(R"([{"address": 2121800, "bytes": "4ef9", "text": "dc.w $4ef9",
                             "symbol": null, "own": true, "cut": true}])"));

  program_file none;
  none.text = {0x4e, 0x71, 0x7f, 0x1a, 0x34, 0x7f, 0x4c, 0x00, 0x08, 0x00, 0x4e, 0x71, 0x4e, 0x75};
  none.first_fixup = 0;
  file("CUT.APL", none.build());
  brenlo({"CUT.APL"});
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "206050", "--disassemble", "5"}).out,
            console("symbols missing: no listing CUT.SYM found for CUT.APL\n"
                    "206050  CUT.APL text +c  (its symbol listing was not found) (image offset "
                    "50, upper +28)\n"
                    "    206044  4e71                  nop\n"
                    "    206046  7f1a                  dc.w $7f1a\n"
                    "    206048  347f                  dc.w $347f\n"
                    "    20604a  4c00                  dc.w $4c00\n"
                    "    20604c  0800 4e71             btst.b #$71, d0\n"
                    "  > 206050  4e75                  rts\n"));
}

// The names of a crash's source against the listing's 8 letters, and a
// stack top one past a program's bss: each answer beside the cases that
// must not get it.
class InfoDeskNames : public InfoDesk {
 protected:
  void SetUp() override {
    // MAIN.APL: text at 206044, data at 800, bss 866 to 966; CALC.APL:
    // no data, bss 800 to a00.
    program_file main;
    main.text = bytes(0x40, 0x4E);
    main.data = bytes(0x66, 1);
    main.bss = 0x100;
    main.symbols = {{"cmd_cras", 0xA200, 0},    {"uart_put", 0x8200, 0x10},
                    {"uart_put", 0x8200, 0x20}, {"ready", 0x8200, 0x30},
                    {"config", 0x8400, 0x40},   {"stack", 0x8100, 0xa6},
                    {"stack_to", 0x8100, 0x1a6}};
    program_file calc;
    calc.text = bytes(8, 0x4E);
    calc.bss = 0x200;
    calc.symbols = {{"calc", 0xA200, 0}, {"acc", 0x8100, 8}};
    file("MAIN.APL", main.build());
    file("CALC.APL", calc.build());
    brenlo({"MAIN.APL", "CALC.APL"});
  }
};

TEST_F(InfoDeskNames, ANameIsAnsweredByItsCutAndASharedCutIsSaid) {
  const std::string also_64 = " (one of 2 symbols of this name in the listing: also at 206064)";
  const std::string also_54 = " (one of 2 symbols of this name in the listing: also at 206054)";
  const struct {
    const char* word;
    std::vector<std::string> lines;  // none: status 2
  } cases[] = {
      {"cmd_crash",
       {"cmd_crash: listings keep 8 letters: cmd_cras",
        "cmd_crash: 206044  MAIN.APL text +0  cmd_cras (image offset 44, upper +22)"}},
      // Exactly 8 letters: not cut.
      {"cmd_cras", {"cmd_cras: 206044  MAIN.APL text +0  cmd_cras (image offset 44, upper +22)"}},
      {"MAIN.APL:cmd_crash+2",
       {"MAIN.APL:cmd_crash+2: listings keep 8 letters: cmd_cras",
        "MAIN.APL:cmd_crash+2: 206046  MAIN.APL text +2  cmd_cras+2 (image offset 46, upper +23)"}},
      // Two names of the source that the listing keeps as one: both named.
      {"uart_putc",
       {"uart_putc: listings keep 8 letters: uart_put",
        "uart_putc: 206054  MAIN.APL text +10  uart_put" + also_64 +
            " (image offset 54, upper +2a)",
        "uart_putc: 206064  MAIN.APL text +20  uart_put" + also_54 +
            " (image offset 64, upper +32)"}},
      {"uart_put",
       {"uart_put: 206054  MAIN.APL text +10  uart_put" + also_64 + " (image offset 54, upper +2a)",
        "uart_put: 206064  MAIN.APL text +20  uart_put" + also_54 +
            " (image offset 64, upper +32)"}},
      // An address that falls in one of them, and its unshared neighbour.
      {"206056",
       {"206056  MAIN.APL text +12  uart_put+2" + also_64 + " (image offset 56, upper +2b)"}},
      {"206074", {"206074  MAIN.APL text +30  ready (image offset 74, upper +3a)"}},
      {"uart_getc", {}},
  };
  for (const auto& c : cases) {
    const tool_result r = info({"-q", "ZKFILE.ABS", "-w", c.word});
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(r.status, c.lines.empty() ? 2 : 0) << c.word << r.err;
    EXPECT_EQ(r.out, console(expected)) << c.word;
  }
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "uart_getc"}).err,
            console("brenlo-info: --where uart_getc: no program's listing holds the symbol "
                    "uart_get\n"));
  // A number too large for 32 bits is no name to cut.
  const tool_result wide = info({"-q", "ZKFILE.ABS", "-w", "0x123456789"});
  EXPECT_EQ(wide.status, 2);
  EXPECT_NE(wide.err.find("--where 0x123456789: a hex number from 0 to ffffffff"),
            std::string::npos)
      << wide.err;
  // JSON: the cut beside the word, and the other values of a shared name.
  const json where = info_json({"ZKFILE.ABS", "-w", "cmd_crash", "-w", "cmd_cras", "-w",
                                "uart_putc", "-w", "206074"})["where"];
  ASSERT_EQ(where.size(), 5u);
  EXPECT_EQ(where[0]["symbol_query"], "cmd_crash");
  EXPECT_EQ(where[0]["symbol_cut"], "cmd_cras");
  EXPECT_FALSE(where[1].contains("symbol_cut"));
  EXPECT_EQ(where[2]["symbol_cut"], "uart_put");
  EXPECT_EQ(where[3]["symbol_cut"], "uart_put");
  EXPECT_EQ(where[2]["places"][0]["symbol"]["also_at"], json{0x206064});
  EXPECT_EQ(where[3]["places"][0]["symbol"]["also_at"], json{0x206054});
  EXPECT_EQ(where[4]["places"][0]["symbol"]["also_at"], json::array());
}

TEST_F(InfoDeskNames, OnePastABssIsItsProgramsEndOfBss) {
  const std::string main_end = "966  MAIN.APL end of bss (one past its last byte)  stack_to";
  const std::string calc_166 = "966  CALC.APL bss +166  acc+166";
  const struct {
    const char* word;
    std::vector<std::string> lines;
  } cases[] = {
      // The bss's last byte is inside it; one past is its end; two past is
      // nothing of it.
      {"965", {"965  MAIN.APL bss +ff  stack+ff", "965  CALC.APL bss +165  acc+165"}},
      {"966", {main_end, calc_166}},
      {"967", {"967  CALC.APL bss +167  acc+167"}},
      {"MAIN.APL:stack_to", {"MAIN.APL:stack_to: " + main_end, "MAIN.APL:stack_to: " + calc_166}},
      {"stack_to", {"stack_to: " + main_end, "stack_to: " + calc_166}},
      // The end of a bss without a symbol there, and behind it nothing.
      {"a00", {"a00  CALC.APL end of bss (one past its last byte)"}},
      {"a01", {"a01  not in the image, which lies at 206000 up to 206136"}},
      // The data's end, where the bss begins, is not the end of the bss.
      {"866", {"866  MAIN.APL bss +0  stack", "866  CALC.APL bss +66  acc+66"}},
  };
  for (const auto& c : cases) {
    const tool_result r = info({"-q", "ZKFILE.ABS", "-w", c.word});
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(r.status, 0) << c.word << r.err;
    EXPECT_EQ(r.out, console(expected)) << c.word;
  }
  // A crash log's stack pointer.
  file("crash.txt", "A7=00000966\n");
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--where-in", "crash.txt"}).out,
            console("A7=00000966\n    " + main_end + "\n    " + calc_166 + "\n"));
  const json where = info_json({"ZKFILE.ABS", "-w", "966", "-w", "a00"})["where"];
  EXPECT_EQ(where[0]["places"][0], (json{{"record", "MAIN.APL"},
                                         {"part", "bss-end"},
                                         {"offset", 0x100},
                                         {"image_offset", nullptr},
                                         {"chip", nullptr},
                                         {"chip_offset", nullptr},
                                         {"symbol",
                                          {{"name", "stack_to"},
                                           {"section", "BSS"},
                                           {"value", 0x966},
                                           {"offset", 0},
                                           {"also_at", json::array()}}}}));
  EXPECT_EQ(where[0]["places"][1]["part"], "bss");
  EXPECT_TRUE(where[1]["places"][0]["symbol"].is_null());
}

// Every member of every JSON document the tool writes (the listing's with
// lanes, reads, releases, --where and --disassemble; --diff's;
// --make-pattern's; the causes the wiring faults name) is in the manual,
// written there as "name": in its schemas.
TEST_F(InfoDesk, TheManualNamesEveryMemberOfTheJson) {
  std::ifstream in(BRENLO_MANUAL, std::ios::binary);
  ASSERT_TRUE(in) << BRENLO_MANUAL;
  const std::string manual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::set<std::string> documented;
  const std::regex member("\"([a-z0-9_]+)\":");
  for (auto m = std::sregex_iterator(manual.begin(), manual.end(), member);
       m != std::sregex_iterator(); ++m) {
    documented.insert((*m)[1]);
  }

  // The chips read back: the upper three times, once wrong at a byte; the
  // lower with D3 stuck; each chip burned 16 bytes up, for --releases.
  brenlo({"-s", "BLANK.BIN", "GREETING.TXT", "VERSION.TXT", "BLINK.APL"});
  const bytes upper = dir.read("ZKFILE.UPR"), lower = dir.read("ZKFILE.LWR");
  bytes odd_read = upper, stuck = lower;
  odd_read[5] ^= 0x10;
  for (unsigned char& b : stuck) b &= 0xF7;
  bytes up16(upper.size() + 16, 0xFF), low16(lower.size() + 16, 0xFF);
  std::copy(upper.begin(), upper.end(), up16.begin() + 16);
  std::copy(lower.begin(), lower.end(), low16.begin() + 16);
  dir.write("R2.BIN", odd_read);
  dir.write("STUCK.BIN", stuck);
  dir.write("UP16.BIN", up16);
  dir.write("LOW16.BIN", low16);
  bytes changed = dir.read("ZKFILE.ABS");
  changed[40] ^= 1;
  dir.write("CHANGED.ABS", changed);
  file("crash.txt", "PC=0x206214\n");
  std::vector<json> documents = {
      info_json({"--chip",
                 "27C010",
                 "ZKFILE.ABS",
                 "--upper",
                 "ZKFILE.UPR",
                 "--upper",
                 "R2.BIN",
                 "--upper",
                 "ZKFILE.UPR",
                 "--lower",
                 "STUCK.BIN",
                 "-w",
                 "206214",
                 "-w",
                 "80c",
                 "-w",
                 "LED_PORTX",
                 "-w",
                 "BLINK.APL:loop",
                 "--where-in",
                 "crash.txt",
                 "--disassemble",
                 "1"}),
      info_json({"--upper", "UP16.BIN", "--lower", "ZKFILE.LWR", "--releases", "ZKFILE.ABS"}),
      info_json({"ZKFILE.ABS", "--upper", "ZKFILE.UPR", "--lower", "LOW16.BIN"}),
      info_json({"--diff", "ZKFILE.ABS", "CHANGED.ABS"}),
      info_json({"--chip", "2K", "--make-pattern", "pattern"}),
  };
  // The test pattern read through one fault of each kind.
  const bytes pattern = dir.read("pattern/PATTERN.UPR");
  std::set<std::string> kinds;
  for (const wiring_fault& fault : every_wiring_fault(pattern, 11)) {
    if (!kinds.insert(fault.cause["kind"].get<std::string>()).second) continue;
    dir.write("FAULT.BIN", fault.read);
    documents.push_back(
        info_json({"--chip", "2K", "--upper", "FAULT.BIN", "--lower", "pattern/PATTERN.LWR"}));
  }
  EXPECT_GE(kinds.size(), 6u);

  std::set<std::string> undocumented, seen;
  const auto walk = [&](const json& j, const auto& self) -> void {
    if (j.is_object()) {
      for (const auto& [key, value] : j.items()) {
        seen.insert(key);
        if (documented.count(key) == 0) undocumented.insert(key);
        self(value, self);
      }
    } else if (j.is_array()) {
      for (const json& e : j) self(e, self);
    }
  };
  for (const json& d : documents) walk(d, walk);
  EXPECT_EQ(undocumented, std::set<std::string>{});
  // The runs reach the members the schema once lacked, and the pattern's.
  for (const char* key : {"instructions", "inside", "unstable_first", "symbol_cut", "resynced",
                          "pattern", "files", "by", "diagnosis", "same_bytes", "tied"}) {
    EXPECT_EQ(seen.count(key), 1u) << key;
  }
}

}  // namespace
}  // namespace brenlo::test
