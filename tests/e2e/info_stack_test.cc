// At the desk after a crash: the stack dump read back as calls, the
// exception frame the 68000 left, and the symbols for the debuggers, the
// same on every system.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/info_case.h"
#include "support/program_file.h"

namespace brenlo::test {
namespace {

class InfoStack : public info_case {
 protected:
  // CALLS.APL packed alone, its text at 206044: f links A6, calls g by
  // bsr.w and by jsr g(pc), traps; g links A6 and calls through a0.
  void SetUp() override {
    program_file calls;
    const unsigned words[] = {0x4e56, 0,      0x6100, 0x000a, 0x4eba, 0x0006, 0x4e41,
                              0x4e75, 0x4e56, 0,      0x4e90, 0x4e5e, 0x4e75};
    for (const unsigned w : words) {
      calls.text.push_back(static_cast<unsigned char>(w >> 8));
      calls.text.push_back(static_cast<unsigned char>(w));
    }
    calls.symbols = {{"f", 0xA200, 0}, {"g", 0xA200, 0x10}};
    calls.first_fixup = 0;
    file("CALLS.APL", calls.build());
    brenlo({"CALLS.APL"});
    // A bus error in g's jsr (a0): the frame, g's LINK A6 frame, f's, the
    // outermost's (its saved A6 0); a pointer behind no call; the return
    // addresses of a call and a trap.
    file("stack.txt",
         "SP=0000FF00\n"
         "0000FF00: 0016 00A0 0000 4E90 2000 0020 605A\n"
         "0000FF0E: 0000FF16 0020605A 0000FF22 0020604C\n"
         "0000FF1E: 00206048 00000000 00206050 00206052\n");
  }
};

TEST_F(InfoStack, TheCallsAndTheFrameAreRead) {
  const tool_result r = info({"-q", "ZKFILE.ABS", "--stack", "stack.txt", "--frame", "bus"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(
      r.out,
      console(
          "stack          stack.txt: 23 words from ff00 (the stack pointer)\n"
          "frame          a bus error: a read, while an instruction ran, in supervisor program "
          "space (function code 6)\n"
          "frame          access address a00000:\n"
          "    a00000  not in the image, which lies at 206000 up to 20605e\n"
          "frame          instruction register 4e90, status register 2000 (supervisor mode, "
          "interrupt mask 0, flags -----)\n"
          "frame          program counter 20605a:\n"
          "    20605a  CALLS.APL text +16  g+6 (image offset 5a, upper +2d)\n"
          "frame          the instruction register fits the instruction at 206058, 2 bytes below "
          "the program counter:\n"
          "        206058  4e90                  jsr (a0)\n"
          "backtrace      from the stack pointer up:\n"
          "  1  20605a  g+6, after jsr (a0)  (SP+12 = ff12; LINK A6 frame ff0e)\n"
          "        206058  4e90                  jsr (a0)\n"
          "  2  20604c  f+8, after bsr.w g  (SP+1a = ff1a; LINK A6 frame ff16)\n"
          "        206048  6100 000a             bsr.w g\n"
          "  3  206050  f+c, after jsr g(pc)  (SP+26 = ff26; LINK A6 frame ff22)\n"
          "        20604c  4eba 0006             jsr g(pc)\n"
          "  4  206052  f+e, after trap #$1  (SP+2a = ff2a)\n"
          "        206050  4e41                  trap #$1\n"
          "text pointer   206048  f+4, behind no call: no return address  (SP+1e = ff1e)\n"
          "LINK A6 chain  ff0e -> ff16 -> ff22, whose saved A6 is 0: the outermost frame\n"));
  // The same facts as JSON.
  const json j = info_json({"ZKFILE.ABS", "--stack", "stack.txt", "--frame", "bus"});
  const json& s = j["stack"];
  EXPECT_EQ(s["stack_pointer"], 0xFF00);
  EXPECT_EQ(s["words"], 23);
  EXPECT_EQ(s["frame"]["fit"], "fits");
  EXPECT_EQ(s["frame"]["space"], "supervisor-program");
  EXPECT_EQ(s["frame"]["read"], true);
  EXPECT_EQ(s["frame"]["faulting"][0]["address"], 0x206058);
  EXPECT_EQ(s["frame"]["access_address"]["places"], json::array());
  ASSERT_EQ(s["backtrace"].size(), 4u);
  EXPECT_EQ(s["backtrace"][1]["call"]["text"], "bsr.w g");
  EXPECT_EQ(s["backtrace"][1]["stack_address"], 0xFF1A);
  EXPECT_EQ(s["backtrace"][1]["frame"], 0xFF16);
  EXPECT_EQ(s["backtrace"][3]["frame"], nullptr);
  EXPECT_EQ(s["backtrace"][0]["place"]["places"][0]["symbol"]["name"], "g");
  EXPECT_EQ(s["text_pointers"][0]["address"], 0x206048);
  EXPECT_EQ(s["chains"], json::parse(R"([{"frames":[65294,65302,65314],"next":0,"end":"zero"}])"));
  EXPECT_EQ(j["symbols_missing"], json::array());
}

// The log of another build: its instruction register fits no instruction
// below the PC. A dump with no address: no chain followed, said. Any
// other exception's frame.
TEST_F(InfoStack, WhatTheDumpCannotProveIsSaid) {
  file("other.txt", "0006 00A0 0000 4E71 2000 0020 605A 0020 604C\n");
  const tool_result bus = info({"-q", "ZKFILE.ABS", "--stack", "other.txt", "--frame", "bus"});
  EXPECT_EQ(bus.status, 0) << bus.err;
  EXPECT_NE(bus.out.find(console("frame          the log does not fit this image: no instruction "
                                 "within 10 bytes below the program counter begins with the "
                                 "instruction register's 4e71\n")),
            std::string::npos)
      << bus.out;
  EXPECT_NE(bus.out.find(console("stack          other.txt: 9 words from the stack pointer (the "
                                 "dump gives no address)\n")),
            std::string::npos)
      << bus.out;
  EXPECT_NE(bus.out.find("LINK A6 chain  not followed: the dump gives no address"),
            std::string::npos)
      << bus.out;
  EXPECT_NE(bus.out.find(console("  1  20604c  f+8, after bsr.w g  (SP+e)\n")), std::string::npos)
      << bus.out;
  const json other = info_json({"ZKFILE.ABS", "--stack", "other.txt", "--frame", "other"});
  const json& f = other["stack"]["frame"];
  EXPECT_EQ(f["kind"], "other");
  EXPECT_EQ(f["status_register"], 6);
  EXPECT_EQ(f["program_counter"]["address"], 0x00A00000);
  EXPECT_EQ(f["before_pc"], nullptr);
  EXPECT_EQ(f.contains("fit"), false);
}

// A dump that is none, or too short for its frame, is refused before
// anything is printed, and so is an output over it.
TEST_F(InfoStack, DumpsThatAreNoneAreRefused) {
  file("short.txt", "SP=FF00 0006 00A0\n");
  file("bad.txt", "SP=FF00\nFF00: 0006 00A0\nFF08: 0000\n");
  const struct {
    std::vector<std::string> words;
    std::string said;
  } unread[] = {
      {{"ZKFILE.ABS", "--stack", "bad.txt"},
       "brenlo-info: bad.txt: not a stack dump: line 3: FF08:, where the words before it end at "
       "ff04: a dump runs on from the stack pointer without gaps\n"},
      {{"ZKFILE.ABS", "--stack", "short.txt", "--frame", "address"},
       "brenlo-info: short.txt: not a stack dump: it holds 2 words, fewer than the 7 of the frame "
       "it starts with (--frame address)\n"},
      {{"ZKFILE.ABS", "--stack", "none.txt"}, "brenlo-info: none.txt: cannot read it ("},
      {{"ZKFILE.ABS", "--stack", ""}, "brenlo-info: : cannot read it ("},
      {{"ZKFILE.ABS", "--stack", "stack.txt", "--svg", "stack.txt"},
       "brenlo-info: stack.txt: not written: it is the input stack.txt\n"},
  };
  for (const auto& c : unread) {
    const tool_result r = info(c.words);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_EQ(r.out, "") << c.said;
    EXPECT_EQ(r.err.rfind(console(c.said), 0), 0u) << r.err;
  }
  EXPECT_EQ(dir.read("stack.txt").size(), 149u);
}

// Where the decoder is a module that cannot be loaded, no call and no
// frame can be told from the dump: said, with the dump's name and the
// system's reason, status 2, and no trace printed (a return address would
// be said as a text pointer, a frame's register as no fit). The listing
// around it and -w's answer stand.
TEST_F(InfoStack, ADecoderThatCannotBeLoadedTellsNothingOfTheDump) {
#ifndef BRENLO_DECODER_FILE
  GTEST_SKIP() << "this build links the decoder in";
#else
  file(std::string("lib/") + BRENLO_DECODER_FILE, "not a shared object\n");
  ::setenv("LD_LIBRARY_PATH", (dir / "lib").c_str(), 1);
  const tool_result r =
      info({"-q", "ZKFILE.ABS", "--stack", "stack.txt", "--frame", "bus", "-w", "20605a"});
  const json j = info_json({"ZKFILE.ABS", "--stack", "stack.txt", "-w", "20605a"});
  ::unsetenv("LD_LIBRARY_PATH");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, console("20605a  CALLS.APL text +16  g+6 (image offset 5a, upper +2d)\n"));
  EXPECT_EQ(r.err.rfind("brenlo-info: --stack stack.txt: the 68000 decoder cannot be opened (", 0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find("): no call or frame of the dump is told\n"), std::string::npos) << r.err;
  EXPECT_FALSE(j.contains("stack"));
  EXPECT_EQ(j["where"].size(), 1u);
#endif
}

// nm's list and Ghidra's import: each record a label, every listed
// symbol at its value, text symbols functions, in address order.
TEST_F(InfoStack, SymbolsAreExportedForTheDebuggers) {
  file("NOTE.TXT", "x");
  brenlo({"NOTE.TXT", "CALLS.APL"});
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--export", "nm", "zk.nm"}).status, 0);
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--export", "ghidra", "zk.txt"}).status, 0);
  EXPECT_EQ(dir.read("zk.nm"), to_bytes(console("00206000 R NOTE.TXT\n"
                                                "00206022 R CALLS.APL\n"
                                                "00206066 T f\n"
                                                "00206076 T g\n")));
  EXPECT_EQ(dir.read("zk.txt"), to_bytes(console("NOTE.TXT 0x00206000 l\n"
                                                 "CALLS.APL 0x00206022 l\n"
                                                 "f 0x00206066 f\n"
                                                 "g 0x00206076 f\n")));
  // Only a sound image is exported.
  bytes image = dir.read("ZKFILE.ABS");
  image[28] = 'X';
  dir.write("BAD.ABS", image);
  const tool_result bad = info({"-q", "BAD.ABS", "--export", "nm", "bad.nm"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_FALSE(dir.exists("bad.nm"));
}

}  // namespace
}  // namespace brenlo::test
