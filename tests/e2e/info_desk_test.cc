// At the firmware engineer's desk: the instructions at an address of a
// crash, the same on every system.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/info_case.h"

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
                             "symbol": null, "own": true}])"));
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

}  // namespace
}  // namespace brenlo::test
