// brenlo-info run end to end on images that the built brenlo makes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "support/info_case.h"
#include "support/program_file.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::ptrdiff_t entries(const fs::path& folder) {
  return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

class Info : public info_case {
 protected:
  // Writers into the FIFOs U.FIFO and L.FIFO of files of the case's folder:
  // each waits for its reader and ends when its lane is read.
  void feed_lane_fifos(const std::string& upper_from, const std::string& lower_from) const {
    const std::string folder = dir.path().string();
    ASSERT_EQ(std::system(("cat '" + folder + "/" + upper_from + "' > '" + folder + "/U.FIFO' & " +
                           "cat '" + folder + "/" + lower_from + "' > '" + folder + "/L.FIFO' &")
                              .c_str()),
              0);
  }
};

TEST_F(Info, ListsWhatBrenloPackedWithItsAddressesAndEnd) {
  file("odd.bin", pattern_bytes(9, 1));
  file("even.bin", pattern_bytes(300, 2));
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  set_time(dir / "BLINK.APL", known_time);
  for (const char* start : {"", "400000"}) {
    std::vector<std::string> args{"odd.bin", "even.bin", "BLINK.APL"};
    if (*start != '\0') args.insert(args.begin(), {"-f", start});
    const std::string end = pack(args);
    const std::string image = *start == '\0' ? "ZKFILE.ABS" : "ZKFLASH.ABS";
    // The start is read off the program; -a gives the same.
    std::vector<std::string> info_args{image};
    const json j = info_json(info_args);
    EXPECT_EQ(j["start_from"], "program");
    EXPECT_EQ(j["start_program"], "BLINK.APL");
    json given = info_json({"-a", *start == '\0' ? "206000" : start, image});
    EXPECT_EQ(given["start_from"], "given");
    given["start_from"] = "program";
    given["start_program"] = "BLINK.APL";
    EXPECT_EQ(j, given);
    const std::uint32_t base = *start == '\0' ? 0x206000 : 0x400000;
    EXPECT_EQ(hex(j["end"]), end) << image;
    EXPECT_EQ(j["start"], base);
    ASSERT_EQ(j["records"].size(), 3u);
    const struct {
      const char* name;
      std::uint32_t size;
      std::uint32_t offset;
    } expected[] = {{"odd.bin", 9, 0}, {"even.bin", 300, 42}, {"BLINK.APL", 108, 374}};
    for (std::size_t i = 0; i < 3; ++i) {
      const json& r = j["records"][i];
      EXPECT_EQ(r["name"], expected[i].name);
      EXPECT_EQ(r["size"], expected[i].size);
      EXPECT_EQ(r["offset"], expected[i].offset);
      EXPECT_EQ(r["address"], base + expected[i].offset);
      EXPECT_EQ(r["time"], known_time);
    }
    const json& program = j["records"][2];
    EXPECT_EQ(program["kind"], "program");
    EXPECT_EQ(program["text"]["base"], base + 374 + 68);
    EXPECT_EQ(program["data"]["base"], 0x800);
    EXPECT_EQ(program["data"]["length"], 0x18);
    EXPECT_EQ(program["bss"]["base"], 0x818);
    EXPECT_EQ(j["records"][0]["kind"], "file");
    EXPECT_EQ(j["image_bytes"], 374 + 32 + 108);
    EXPECT_EQ(j["erased_tail"], 0);
    EXPECT_TRUE(j["faults"].empty()) << j["faults"];
    EXPECT_EQ(j["inputs"][0]["bytes"], 514);
  }
  // The text listing: local time with its offset from UTC, whichever zone
  // the C library takes (the tests set TZ=Europe/Berlin, which the Windows
  // C runtime reads in a form of its own): 22:13:20 UTC either way.
  const tool_result text = info({"ZKFILE.ABS"});
  EXPECT_EQ(text.status, 0);
  std::smatch m;
  const std::regex line(
      "           0         206000  2023-11-14T(\\d\\d):13:20([+-])(\\d\\d):00           9  "
      "odd.bin");
  ASSERT_TRUE(std::regex_search(text.out, m, line)) << text.out;
  const int offset = (m[2] == "-" ? -1 : 1) * std::stoi(m[3]);
  EXPECT_EQ(std::stoi(m[1]) - offset, 22) << m[0];
  EXPECT_NE(text.out.find("text 0x2061ba, 48 bytes  data 0x800, 24 bytes  bss 0x818, 32 bytes"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find(console("start address  206000 (from the text base of BLINK.APL)\n"
                                  "end address    206202\n")),
            std::string::npos)
      << text.out;
}

// Whatever brenlo packs reads back sound: a plain file that begins like a
// program (60 1B is also a 68000 bra.s), and a name that begins with FF.
TEST_F(Info, WhatBrenloPacksReadsBackSound) {
  file("DATA.BIN", concat({bytes{0x60, 0x1B}, to_bytes("hello, world")}));
  std::vector<std::string> names{"DATA.BIN"};
  // Windows takes such a name in its code page and would store other bytes.
  if (!backslash_separates_folders) {
    file("\xFFx.bin", "after FF");
    names.push_back("\xFFx.bin");
  }
  pack(names);
  const json j = info_json({"ZKFILE.ABS"});
  EXPECT_TRUE(j["faults"].empty()) << j["faults"];
  ASSERT_EQ(j["records"].size(), names.size());
  EXPECT_EQ(j["records"][0]["kind"], "file");
  EXPECT_EQ(j["records"][0]["size"], 14);
  if (names.size() > 1) {
    EXPECT_EQ(j["records"][1]["name"], "\xC3\xBFx.bin");
  }
  EXPECT_EQ(info({"-q", "ZKFILE.ABS"}).status, 0);
}

// brenlo -r stores a program file as it is: one that begins as a
// converted program does but cannot be one (shorter than its header, its
// data elsewhere) is a file, said in a warning, and the image is sound. A
// converted program stored again with -r is one; cut by the image's end
// it is a fault.
TEST_F(Info, AProgramFileStoredAsItIsReadsBackAsAFile) {
  file("V.APL", bytes{0x60, 0x1B, 0x00, 0x00, 0x00, 0x04});
  bytes long_one = pattern_bytes(100, 3);
  long_one[0] = 0x60;
  long_one[1] = 0x1B;
  file("L.APL", long_one);
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  brenlo({"-R", "V.APL", "L.APL"});
  const tool_result r = info({"ZKFILE.ABS"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(console("0 (upper +0): warning: a file, not a converted program: it "
                               "begins as one does, but is shorter than a converted program's "
                               "36-byte header\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("26 (upper +13): warning: a file, not a converted program: it begins as one "
                       "does, but its header puts the data at"),
            std::string::npos)
      << r.out;
  const json j = info_json({"ZKFILE.ABS"});
  EXPECT_EQ(j["records"][0]["kind"], "file");
  EXPECT_EQ(j["records"][1]["kind"], "file");
  EXPECT_TRUE(j["faults"].empty()) << j["faults"];
  EXPECT_EQ(j["warnings"].size(), 2u);
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--against", "V.APL", "L.APL"}).status, 0);

  // BLINK.APL converted, extracted and packed again with -r at the same
  // address: a converted program, sound; the image cut inside its header:
  // a fault.
  brenlo({"BLINK.APL"});
  ASSERT_EQ(info({"-q", "-x", "out", "ZKFILE.ABS"}).status, 0);
  fs::remove(dir / "BLINK.APL");
  fs::copy_file(dir / "out" / "BLINK.APL", dir / "BLINK.APL");
  brenlo({"-r", "BLINK.APL"});
  const json again = info_json({"ZKFILE.ABS"});
  EXPECT_EQ(again["records"][0]["kind"], "program");
  EXPECT_TRUE(again["faults"].empty()) << again["faults"];
  EXPECT_TRUE(again["warnings"].empty()) << again["warnings"];
  const bytes image = dir.read("ZKFILE.ABS");
  dir.write("CUT.ABS", bytes(image.begin(), image.begin() + 32 + 6));
  const tool_result cut = info({"-q", "CUT.ABS"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out, console("0 (upper +0): record cut: its body holds 6 of 108 bytes\n"));
}

TEST_F(Info, LanesReadBackFromChipsMergeAndVerify) {
  file("a.bin", pattern_bytes(1001, 3));
  file("b.bin", pattern_bytes(70000, 4));
  pack({"a.bin", "b.bin"});
  const bytes image = dir.read("ZKFILE.ABS");
  // Chips read back: the rest of each reads as erased.
  append("ZKFILE.UPR", bytes(5000, 0xFF));
  append("ZKFILE.LWR", bytes(5000, 0xFF));
  const json lanes = info_json({"ZKFILE.UPR", "ZKFILE.LWR"});
  EXPECT_TRUE(lanes["faults"].empty()) << lanes["faults"];
  EXPECT_EQ(lanes["image_bytes"], image.size());
  EXPECT_EQ(lanes["erased_tail"], 10000);
  EXPECT_EQ(lanes["records"].size(), 2u);
  EXPECT_EQ(info({"zkfile.abs.UPR", "ZKFILE.LWR"}).status, 2);  // no such file
  EXPECT_EQ(info({"ZKFILE.LWR", "ZKFILE.ABS", "ZKFILE.UPR"}).status, 0);

  // One byte changed in the odd lane: the image offset 2k + 1.
  bytes lower = dir.read("ZKFILE.LWR");
  lower[1234] ^= 0x01;
  dir.write("ZKFILE.LWR", lower);
  const tool_result differ = info({"-q", "ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"});
  EXPECT_EQ(differ.status, 1);
  EXPECT_EQ(differ.out, console(hex(2 * 1234 + 1) + " (lower +" + hex(1234) +
                                "): the lanes differ from the image\n"
                                "ZKFILE.LWR: cause: only bits set: cells that did not take "
                                "(programming stopped early, too short a pulse, or a worn "
                                "chip); the same image burns over it without erasing; a chip "
                                "that loses bits again is worn\n"));
  const json fault = info_json({"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"})["faults"][0];
  EXPECT_EQ(fault["offset"], 2 * 1234 + 1);
  EXPECT_EQ(fault["chip"], "lower");
  EXPECT_EQ(fault["chip_offset"], 1234);

  // Behind the image the lanes must be erased.
  lower[1234] ^= 0x01;
  lower[lower.size() - 10] = 0;
  dir.write("ZKFILE.LWR", lower);
  const tool_result behind = info({"-q", "ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"});
  EXPECT_EQ(behind.status, 1);
  const std::uint64_t at = 2 * (lower.size() - 10) + 1;
  EXPECT_EQ(behind.out, console(hex(at) + " (lower +" + hex(at / 2) +
                                "): the lanes hold bytes other than FF behind the image\n"));
}

// The lanes alone, with no image to compare: what needs no image is still
// told, each a cause of its lane beside the walk's fault; swapped lanes are
// listed the right way round.
TEST_F(Info, TheLanesAloneTellWhatNeedsNoImage) {
  file("a.bin", std::string(300, 'a'));
  file("b.bin", "bb");
  pack({"a.bin", "b.bin"});
  const bytes upper = dir.read("ZKFILE.UPR"), lower = dir.read("ZKFILE.LWR");
  const auto padded = [](bytes lane, unsigned char pad) {
    lane.resize(256, 0xFF);
    lane.resize(512, pad);
    return lane;
  };
  const auto twice = [](bytes lane) {
    lane.resize(256, 0xFF);
    bytes read = lane;
    read.insert(read.end(), lane.begin(), lane.end());
    return read;
  };
  const json none = nullptr;
  const auto kind = [](const char* name, const json& holds) {
    return json{{"kind", name}, {"holds", holds}};
  };
  const struct {
    const char* what;
    bytes upper, lower;
    json upper_cause, lower_cause;
  } cases[] = {
      {"swapped", lower, upper, kind("swapped", "lower"), kind("swapped", "upper")},
      {"one chip read twice", lower, lower, kind("same-chip", nullptr), kind("same-chip", nullptr)},
      {"a blank chip", bytes(upper.size(), 0xFF), lower, kind("blank", "upper"), none},
      {"a programmer's fill",
       padded(upper, 0x00),
       padded(lower, 0x00),
       {{"kind", "fill"}, {"holds", "upper"}, {"byte", 0}},
       {{"kind", "fill"}, {"holds", "lower"}, {"byte", 0}}},
      {"a chip read as a larger part",
       twice(upper),
       padded(lower, 0xFF),
       {{"kind", "mirrored"}, {"holds", "upper"}, {"chip_size", 256}},
       none},
  };
  for (const auto& c : cases) {
    dir.write("U.BIN", c.upper);
    dir.write("L.BIN", c.lower);
    const std::vector<std::string> args = {"--upper", "U.BIN", "--lower", "L.BIN"};
    EXPECT_EQ(info(args).status, 1) << c.what;
    const json j = info_json(args);
    ASSERT_TRUE(j.contains("lanes")) << c.what;
    EXPECT_EQ(j["lanes"]["upper"]["cause"], c.upper_cause) << c.what;
    EXPECT_EQ(j["lanes"]["lower"]["cause"], c.lower_cause) << c.what;
  }
  dir.write("U.BIN", lower);
  dir.write("L.BIN", upper);
  // Swapped, they are listed the other way round: the image they make.
  EXPECT_EQ(info({"-q", "--upper", "U.BIN", "--lower", "L.BIN"}).out,
            console("0 (upper +0): the chips are swapped: U.BIN holds the odd bytes and L.BIN "
                    "the even ones; listed the other way round\n"
                    "U.BIN: cause: the chips are swapped: U.BIN holds the odd bytes, L.BIN the "
                    "even bytes\n"));
  const json listed = info_json({"--upper", "U.BIN", "--lower", "L.BIN"});
  ASSERT_EQ(listed["records"].size(), 2u);
  EXPECT_EQ(listed["records"][1]["name"], "b.bin");
  EXPECT_EQ(listed["faults"].size(), 1u);
  EXPECT_FALSE(info_json({"ZKFILE.UPR", "ZKFILE.LWR"}).contains("lanes"));

  // Lanes from FIFOs are read once: their fault is said, nothing waits to
  // read them again.
  if (!make_fifo(dir / "U.FIFO") || !make_fifo(dir / "L.FIFO")) GTEST_SKIP() << "no FIFOs here";
  ASSERT_NO_FATAL_FAILURE(feed_lane_fifos("U.BIN", "L.BIN"));
  EXPECT_EQ(info({"-q", "--upper", "U.FIFO", "--lower", "L.FIFO"}).status, 1);
}

// Several reads of one chip, voted on bit by bit: a byte they disagree on
// is unstable, a warning where the vote agrees with the image and a fault
// where it does not; two reads that disagree prove neither value.
TEST_F(Info, SeveralReadsOfAChipAreVotedOn) {
  file("a.bin", std::string(300, 'a'));
  pack({"a.bin"});
  const bytes upper = dir.read("ZKFILE.UPR");
  const auto read_with = [&upper](std::size_t at, unsigned char bits) {
    bytes read = upper;
    read[at] ^= bits;
    return read;
  };
  dir.write("R1.BIN", upper);
  dir.write("R2.BIN", read_with(10, 0x10));
  dir.write("R3.BIN", read_with(20, 0x01));
  dir.write("R4.BIN", read_with(10, 0x10));
  const struct {
    std::vector<std::string> reads;
    int status;
    std::uint64_t differing, unstable;
    json first;
    unsigned bits;
  } cases[] = {
      {{"R1.BIN", "R2.BIN", "R3.BIN"}, 0, 0, 2, 20, 0x11},  // the vote is right everywhere
      {{"R2.BIN", "R4.BIN", "R1.BIN"}, 1, 1, 1, 20, 0x10},  // two of three read it wrong
      {{"R1.BIN", "R2.BIN"}, 1, 1, 1, 20, 0x10},            // a tie: neither value proven
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ZKFILE.ABS", "--lower", "ZKFILE.LWR"};
    for (const std::string& read : c.reads) args.insert(args.end(), {"--upper", read});
    const tool_result r = info(args);
    EXPECT_EQ(r.status, c.status) << c.reads.size() << r.out;
    EXPECT_NE(r.out.find(" unstable across " + std::to_string(c.reads.size()) + " reads (bits "),
              std::string::npos)
        << r.out;
    const json lane = info_json(args)["lanes"]["upper"];
    EXPECT_EQ(lane["reads"], c.reads.size());
    EXPECT_EQ(lane["differing_bytes"], c.differing);
    EXPECT_EQ(lane["unstable_bytes"], c.unstable);
    EXPECT_EQ(lane["unstable_first"], c.first);
    EXPECT_EQ(lane["unstable_bits"], c.bits);
  }
  // One read: no votes to tell of.
  EXPECT_FALSE(
      info_json({"ZKFILE.ABS", "--upper", "R1.BIN", "--lower", "ZKFILE.LWR"})["lanes"]["upper"]
          .contains("reads"));
}

// Two reads that tie on a bit prove neither value, within the image or
// behind it: the lanes' fault line stands where the lane's report says the
// first such byte is, whichever read came first, and no cause is named;
// three reads that outvote the odd one are sound.
TEST_F(Info, ReadsThatTieAreSaidWhereTheLaneReportSaysThem) {
  file("a.bin", std::string(300, 'a'));
  pack({"a.bin"});
  bytes upper = dir.read("ZKFILE.UPR");
  upper.resize(upper.size() + 100, 0xFF);  // erased behind the image
  const auto read_with = [&upper](std::size_t at, unsigned char bits) {
    bytes read = upper;
    read[at] ^= bits;
    return read;
  };
  const std::size_t behind = upper.size() - 50;
  dir.write("R1.BIN", upper);
  dir.write("LATE.BIN", read_with(20, 0x01));   // wrong at image offset 28
  dir.write("EARLY.BIN", read_with(10, 0x10));  // wrong at image offset 14
  dir.write("BEHIND.BIN", read_with(behind, 0x02));
  const std::string differ = "the lanes differ from the image";
  const std::string not_ff = "the lanes hold bytes other than FF behind the image";
  const json none = nullptr;
  const struct {
    std::vector<std::string> reads;
    int status;
    std::uint64_t fault;  // its image offset
    std::string what;
    json first, first_behind;
  } cases[] = {
      {{"LATE.BIN", "EARLY.BIN"}, 1, 0x14, differ, 0x14, none},
      {{"EARLY.BIN", "LATE.BIN"}, 1, 0x14, differ, 0x14, none},
      {{"R1.BIN", "BEHIND.BIN"}, 1, 2 * behind, not_ff, none, 2 * behind},
      {{"BEHIND.BIN", "R1.BIN"}, 1, 2 * behind, not_ff, none, 2 * behind},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ZKFILE.ABS", "--lower", "ZKFILE.LWR"};
    for (const std::string& read : c.reads) args.insert(args.end(), {"--upper", read});
    const json j = info_json(args);
    const std::string what = c.reads[0] + " " + c.reads[1];
    ASSERT_FALSE(j["faults"].empty()) << what;
    EXPECT_EQ(j["faults"][0]["offset"], c.fault) << what;
    EXPECT_EQ(j["faults"][0]["what"], c.what) << what;
    const json& lane = j["lanes"]["upper"];
    EXPECT_EQ(lane["first"], c.first) << what;
    EXPECT_EQ(lane["first_behind"], c.first_behind) << what;
    EXPECT_TRUE(lane["cause"].is_null()) << what << lane["cause"];
    const tool_result r = info(args);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.out.find("cause:"), std::string::npos) << what << r.out;
  }
  // Outvoted, the odd read proves nothing wrong: sound, a warning.
  for (const char* odd : {"EARLY.BIN", "BEHIND.BIN"}) {
    const tool_result r = info({"ZKFILE.ABS", "--lower", "ZKFILE.LWR", "--upper", "R1.BIN",
                                "--upper", odd, "--upper", "R1.BIN"});
    EXPECT_EQ(r.status, 0) << odd << r.out;
    EXPECT_NE(r.out.find("warning: R1.BIN + "), std::string::npos) << odd << r.out;
  }
}

// A read shorter than the other reads of its chip (empty, or stopped)
// cannot vote on the bytes behind its end: a fault at the first byte it
// lacks, with the image and without; reads as long as each other are not.
TEST_F(Info, AReadCutShortIsAFault) {
  file("a.bin", std::string(300, 'a'));
  pack({"a.bin"});
  const bytes upper = dir.read("ZKFILE.UPR");
  dir.write("R1.BIN", upper);
  dir.write("R2.BIN", upper);
  dir.write("EMPTY.BIN", "");
  dir.write("HALF.BIN", bytes(upper.begin(), upper.begin() + 100));
  const std::string longest = std::to_string(upper.size()) + " bytes the longest read";
  const struct {
    std::vector<std::string> reads;
    int status;
    std::string fault;
  } cases[] = {
      {{"R1.BIN", "EMPTY.BIN"},
       1,
       "0 (upper +0): EMPTY.BIN is a read cut short: it holds 0 bytes of the " + longest},
      {{"R1.BIN", "HALF.BIN"},
       1,
       "c8 (upper +64): HALF.BIN is a read cut short: it holds 100 bytes of the " + longest},
      {{"HALF.BIN", "R1.BIN", "R2.BIN"}, 1, "c8 (upper +64): HALF.BIN is a read cut short"},
      {{"R1.BIN", "R2.BIN"}, 0, ""},
  };
  for (const auto& c : cases) {
    for (const bool with_image : {true, false}) {
      std::vector<std::string> args = {"-q", "--lower", "ZKFILE.LWR"};
      if (with_image) args.push_back("ZKFILE.ABS");
      for (const std::string& read : c.reads) args.insert(args.end(), {"--upper", read});
      const tool_result r = info(args);
      EXPECT_EQ(r.status, c.status) << c.reads[1] << " " << with_image << ": " << r.out;
      EXPECT_EQ(r.out.find("cut short") != std::string::npos, !c.fault.empty()) << r.out;
      if (!c.fault.empty()) {
        EXPECT_NE(r.out.find(c.fault), std::string::npos) << r.out;
      }
    }
  }
}

// A programmer whose buffer is larger than the chip pads the read: behind
// the image the chip's FF, then the pad. --fill counts the pad as erased.
TEST_F(Info, FillCountsAPaddedReadAsErased) {
  file("a.bin", std::string(3000, 'a'));
  pack({"a.bin"});
  for (const char* name : {"ZKFILE.UPR", "ZKFILE.LWR"}) {
    bytes lane = dir.read(name);
    lane.resize(4096, 0xFF);  // the rest of the chip
    lane.resize(8192, 0x00);  // the programmer's buffer behind it
    dir.write(std::string("PAD.") + name, lane);
  }
  const std::vector<std::string> with_image = {"ZKFILE.ABS", "--upper", "PAD.ZKFILE.UPR", "--lower",
                                               "PAD.ZKFILE.LWR"};
  const json padded = info_json(with_image);
  EXPECT_EQ(padded["lanes"]["upper"]["cause"],
            json({{"kind", "fill"}, {"holds", "upper"}, {"byte", 0}}));
  auto fill = with_image;
  fill.insert(fill.begin(), {"--fill", "00"});
  EXPECT_EQ(info(fill).status, 0) << info(fill).out;
  // The lanes alone: the merged read's tail is erased too.
  EXPECT_EQ(info({"-q", "--upper", "PAD.ZKFILE.UPR", "--lower", "PAD.ZKFILE.LWR"}).status, 1);
  EXPECT_EQ(
      info({"-q", "--fill", "0", "--upper", "PAD.ZKFILE.UPR", "--lower", "PAD.ZKFILE.LWR"}).status,
      0);
  // Another pad is not erased; a pad is a byte.
  EXPECT_EQ(
      info({"-q", "--fill", "55", "--upper", "PAD.ZKFILE.UPR", "--lower", "PAD.ZKFILE.LWR"}).status,
      1);
  const tool_result bad = info({"--fill", "100", "ZKFILE.ABS"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.out.empty()) << bad.out;
}

// Lanes read back from chips with one thing wrong each: the cause named is
// the one that explains every differing byte, and the counts are exact.
TEST_F(Info, WhyTwoChipsDoNotVerify) {
  file("odd.bin", pattern_bytes(1001, 11));
  file("even.bin", pattern_bytes(600, 12));
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  pack({"odd.bin", "even.bin", "BLINK.APL"});
  const bytes image = dir.read("ZKFILE.ABS");
  const json records = info_json({"ZKFILE.ABS"})["records"];
  const std::size_t length = image.size() / 2;  // 903 bytes a lane
  const std::size_t chip = 2048;
  bytes upper(chip, 0xFF), lower(chip, 0xFF);
  for (std::size_t k = 0; k < length; ++k) {
    upper[k] = image[2 * k];
    lower[k] = image[2 * k + 1];
  }
  // The lane as a chip with address line n stuck reads it.
  const auto line_stuck = [length](const bytes& lane, unsigned n, unsigned stuck) {
    bytes read = lane;
    for (std::size_t k = 0; k < length; ++k) {
      const std::size_t at = stuck != 0 ? k | (std::size_t{1} << n) : k & ~(std::size_t{1} << n);
      read[k] = at < length ? lane[at] : 0xFF;
    }
    return read;
  };
  const auto each = [length](bytes lane, const auto& change) {
    for (std::size_t k = 0; k < length; ++k)
      lane[k] = static_cast<unsigned char>(change(k, lane[k]));
    return lane;
  };
  // The lane as a chip read with its address lines wired otherwise.
  const auto remap = [length](const bytes& lane, const auto& at_of) {
    bytes read = lane;
    for (std::size_t k = 0; k < length; ++k) {
      const std::size_t at = at_of(k);
      read[k] = at < length ? lane[at] : 0xFF;
    }
    return read;
  };
  const auto bit = [](std::size_t v, unsigned n) { return (v >> n) & 1u; };
  const auto with_bit = [](std::size_t v, unsigned n, std::size_t to) {
    return (v & ~(std::size_t{1} << n)) | (to << n);
  };
  const bytes other = pattern_bytes(chip, 13);
  const json none = nullptr;
  const auto kind = [](const char* name, const char* holds) {
    return json{{"kind", name}, {"holds", holds}};
  };
  const json swapped_upper = kind("swapped", "lower"), swapped_lower = kind("swapped", "upper");
  // Whether the image burns over what the chip holds, where its cause is
  // of the cells.
  const auto burns = [](json cause, bool burn_over) {
    cause["burn_over"] = burn_over;
    return cause;
  };
  // The CPU's line behind a chip's (no part given: no pin).
  const auto cpu = [](bool address, unsigned n, const std::string& lane_of) {
    return (address ? "A" : "D") + std::to_string(address ? n + 1 : lane_of == "upper" ? n + 8 : n);
  };
  const auto line = [&cpu](const char* name, unsigned n, unsigned stuck, const char* holds) {
    return json{{"kind", name},   {"holds", holds}, {"line", n},
                {"stuck", stuck}, {"pin", nullptr}, {"cpu_line", cpu(name[0] == 'a', n, holds)}};
  };
  const auto probed = [&cpu](bool address, unsigned i, unsigned j, const std::string& lane_of) {
    return json{{"pins", {nullptr, nullptr}},
                {"cpu_lines", {cpu(address, i, lane_of), cpu(address, j, lane_of)}}};
  };
  const auto with = [](json cause, const json& more) {
    cause.update(more);
    return cause;
  };
  bytes cut = lower;
  cut.resize(500);
  bytes mirrored(chip);
  std::copy_n(upper.begin(), chip / 2, mirrored.begin());
  std::copy_n(upper.begin(), chip / 2, mirrored.begin() + chip / 2);
  bytes filled = lower;
  std::fill(filled.begin() + static_cast<std::ptrdiff_t>(length), filled.end(), 0x00);
  const struct {
    const char* what;
    bytes upper, lower;
    json upper_cause, lower_cause;
  } cases[] = {
      {"swapped", lower, upper, swapped_upper, swapped_lower},
      {"upper blank", bytes(chip, 0xFF), lower, burns(kind("blank", "upper"), true), none},
      {"low address line stuck at 0", upper, line_stuck(lower, 1, 0), none,
       line("address-line", 1, 0, "lower")},
      {"high address line stuck at 1", line_stuck(upper, 9, 1), lower,
       line("address-line", 9, 1, "upper"), none},
      {"data line stuck at 0", each(upper, [](std::size_t, unsigned char b) { return b & ~0x08; }),
       lower, line("data-line", 3, 0, "upper"), none},
      {"data line stuck at 1", upper,
       each(lower, [](std::size_t, unsigned char b) { return b | 0x20; }), none,
       line("data-line", 5, 1, "lower")},
      {"programmed without erasing",
       each(upper, [&other](std::size_t k, unsigned char b) { return b & other[k]; }), lower,
       burns(kind("bits-cleared", "upper"), false), none},
      {"cells that did not take", upper,
       each(lower, [](std::size_t k, unsigned char b) { return k % 7 == 0 ? b | 0x41 : b; }), none,
       burns(kind("bits-set", "lower"), true)},
      {"two causes at once",
       each(upper, [](std::size_t k, unsigned char b) { return k % 5 == 0 ? b | 0x11 : b & 0xBF; }),
       lower, burns(kind("unexplained", "upper"), false), none},
      {"a difference only behind the image",
       each(upper, [](std::size_t, unsigned char b) { return b; }),
       [&lower, length] {
         bytes read = lower;
         read[length + 5] = 0x00;
         return read;
       }(),
       none, none},
      {"a header byte and a pad byte",
       [&upper] {
         bytes read = upper;
         read[1] ^= 0x01;  // image offset 2: the first record's name
         return read;
       }(),
       [&lower] {
         bytes read = lower;
         read[(32 + 1001) / 2] ^= 0x80;  // image offset 1033: odd.bin's pad byte
         return read;
       }(),
       burns(kind("bits-set", "upper"), true), burns(kind("bits-set", "lower"), true)},
      {"the lower chip read twice", lower, lower, kind("same-chip", "lower"), none},
      {"a read that stopped",
       each(upper, [](std::size_t k, unsigned char b) { return k >= 300 ? 0xFF : b; }), lower,
       with(kind("interrupted", "upper"), {{"from", 2 * 300}}), none},
      {"a file that ends early", upper, cut, none,
       with(kind("short", "lower"), {{"bytes", 500}, {"expected", length}})},
      {"a chip of 1 KiB read as 2 KiB", mirrored, lower,
       with(kind("mirrored", "upper"), {{"chip_size", chip / 2}}), none},
      {"a programmer that fills with 00", upper, filled, none,
       with(kind("fill", "lower"), {{"byte", 0}})},
      {"A2 and A5 crossed",
       remap(upper,
             [&](std::size_t k) { return with_bit(with_bit(k, 2, bit(k, 5)), 5, bit(k, 2)); }),
       lower,
       with(with(kind("address-lines-swapped", "upper"), {{"lines", {2, 5}}}),
            probed(true, 2, 5, "upper")),
       none},
      {"A1 and A3 tied low", upper,
       remap(lower,
             [&](std::size_t k) {
               const std::size_t both = bit(k, 1) & bit(k, 3);
               return with_bit(with_bit(k, 1, both), 3, both);
             }),
       none,
       with(with(kind("address-lines-shorted", "lower"), {{"lines", {1, 3}}, {"tied", "and"}}),
            probed(true, 1, 3, "lower"))},
      {"D1 and D6 crossed", upper,
       each(lower,
            [&](std::size_t, unsigned char b) {
              return with_bit(with_bit(b, 1, bit(b, 6)), 6, bit(b, 1));
            }),
       none,
       with(with(kind("data-lines-swapped", "lower"), {{"lines", {1, 6}}}),
            probed(false, 1, 6, "lower"))},
      {"D4 tied to A2",
       each(upper, [&](std::size_t k, unsigned char b) { return bit(k, 2) == 0 ? b & ~0x10 : b; }),
       lower,
       with(kind("data-address-short", "upper"), {{"data_line", 4},
                                                  {"address_line", 2},
                                                  {"reads", 0},
                                                  {"data_pin", nullptr},
                                                  {"data_cpu_line", "D12"},
                                                  {"address_pin", nullptr},
                                                  {"address_cpu_line", "A3"}}),
       none},
      {"swapped, and the upper chip programmed over other contents", lower,
       each(upper, [&other](std::size_t k, unsigned char b) { return b & other[k]; }),
       swapped_upper, kind("bits-cleared", "upper")},
  };
  for (const auto& c : cases) {
    expect_diagnosis(image, records, c.upper, c.lower, c.upper_cause, c.lower_cause, c.what);
  }
  // The text form: the counts, the records hit, and the cause on a line of
  // its own; nothing of it for sound lanes.
  dir.write("UP.BIN", lower);
  dir.write("LOW.BIN", upper);
  const tool_result text = info({"ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find(console("  cause: the chips are swapped: UP.BIN holds the odd bytes, "
                                  "LOW.BIN the even bytes\n")),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  in records: odd.bin ("), std::string::npos) << text.out;
  // The causes in a technician's words, kept with -q; a count of 1 in the
  // singular.
  bytes one_bit = lower;
  one_bit[3] ^= 0x04;
  const struct {
    bytes upper, lower;
    std::string said;
  } words[] = {
      {lower, lower,
       "UP.BIN: cause: the lower chip was read twice: UP.BIN holds its bytes too, not those of "
       "the upper chip\n"},
      {cases[16].upper, lower,
       "UP.BIN: cause: A2 (the CPU's A3) and A5 (the CPU's A6) crossed: each byte is read from "
       "the address with those two bits exchanged\n"},
      {cases[17].upper, cases[17].lower,
       "LOW.BIN: cause: A1 (the CPU's A2) and A3 (the CPU's A4) tied: both read as the AND "},
      {cases[19].upper, lower,
       "UP.BIN: cause: D4 (the CPU's D12) follows A2 (the CPU's A3): it reads 0 wherever A2 is 0"},
      {mirrored, lower,
       "UP.BIN: cause: the read repeats every 1 KiB: a chip of 1 KiB read as a larger part"},
      {upper, filled, "LOW.BIN: cause: behind the image every byte reads 00, not FF"},
      {lower, cases[20].lower,
       "LOW.BIN: cause: only bits cleared: the chip was not erased before it was programmed, or "
       "was programmed over other contents (LOW.BIN holds the upper chip's bytes)\n"},
  };
  for (const auto& w : words) {
    dir.write("UP.BIN", w.upper);
    dir.write("LOW.BIN", w.lower);
    const tool_result said = info({"-q", "ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
    EXPECT_NE(said.out.find(console(w.said)), std::string::npos) << said.out;
  }
  dir.write("UP.BIN", upper);
  dir.write("LOW.BIN", one_bit);
  const tool_result one = info({"ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
  EXPECT_NE(one.out.find(console("LOW.BIN: 1 byte differs from the image's odd bytes, at image "
                                 "offset 0x7; 0 bits read 0 where the image has 1, 1 reads 1 "
                                 "where it has 0\n")),
            std::string::npos)
      << one.out;
  const json sound = info_json({"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"});
  EXPECT_EQ(sound["lanes"]["upper"]["differing_bytes"], 0);
  EXPECT_TRUE(sound["lanes"]["lower"]["cause"].is_null());
  EXPECT_EQ(info({"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"}).out.find("cause:"), std::string::npos);
}

// --where on the demo's program: every kind of place, the same in the
// text and the JSON form.
TEST_F(Info, WhereAnAddressOfTheDeviceFalls) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  file("a.bin", "abc");
  pack({"a.bin", "BLINK.APL"});  // a.bin at 206000, BLINK.APL at 206024, text at 206068
  const struct {
    const char* address;
    std::string line;
  } cases[] = {
      {"206068", "206068  BLINK.APL text +0  start (image offset 68, upper +34)"},
      {"20607e", "20607e  BLINK.APL text +16  loop (image offset 7e, upper +3f)"},
      {"0x206080", "206080  BLINK.APL text +18  loop+2 (image offset 80, upper +40)"},
      {"206097", "206097  BLINK.APL text +2f  wait+9 (image offset 97, lower +4b)"},
      {"80c", "80c  BLINK.APL data +c  blinks (initial value at image offset a4, upper +52)"},
      {"818", "818  BLINK.APL bss +0  line"},
      {"20609c",
       "20609c  BLINK.APL stored data +4, copied to 804  banner+4 (image offset 9c, upper +4e)"},
      {"ff8001", "ff8001  the constant LED_PORT of BLINK.APL"},
      {"206002", "206002  in the header of a.bin, +2 (image offset 2, upper +1)"},
      {"206020", "206020  a.bin +0 (image offset 20, upper +10)"},
      {"206023", "206023  the pad byte of a.bin (image offset 23, lower +11)"},
      {"206044", "206044  in the program header of BLINK.APL, +0 (image offset 44, upper +22)"},
      {"2060b0", "2060b0  not in the image, which lies at 206000 up to 2060b0"},
      {"300000", "300000  not in the image, which lies at 206000 up to 2060b0"},
      {"ff206080",
       "ff206080  falls nowhere; the 68000 drives 24 address lines, so it reaches 206080:\n"
       "206080  BLINK.APL text +18  loop+2 (image offset 80, upper +40)"},
  };
  std::vector<std::string> args{"-q", "ZKFILE.ABS"};
  std::string expected;
  for (const auto& c : cases) {
    args.insert(args.end(), {"--where", c.address});
    expected += c.line + "\n";
  }
  const tool_result text = info(args);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out, console(expected));

  args.erase(args.begin());
  const json j = info_json(args);
  ASSERT_EQ(j["where"].size(), std::size(cases));
  EXPECT_EQ(j["symbols_missing"], json::array());
  EXPECT_EQ(j["where"][2], (json{{"address", 0x206080},
                                 {"places",
                                  {{{"record", "BLINK.APL"},
                                    {"part", "text"},
                                    {"offset", 0x18},
                                    {"image_offset", 0x80},
                                    {"chip", "upper"},
                                    {"chip_offset", 0x40},
                                    {"symbol",
                                     {{"name", "loop"},
                                      {"section", "TEXT"},
                                      {"value", 0x20607e},
                                      {"offset", 2},
                                      {"also_at", json::array()}}}}}},
                                 {"constants", json::array()},
                                 {"low_24_bits", false}}));
  EXPECT_EQ(j["where"][5]["places"][0]["image_offset"], nullptr);
  EXPECT_EQ(j["where"][6]["places"][0]["copied_to"], 0x804);
  EXPECT_EQ(j["where"][7]["constants"], (json{{{"name", "LED_PORT"}, {"program", "BLINK.APL"}}}));
  EXPECT_TRUE(j["where"][12]["places"].empty());
  EXPECT_EQ(j["where"][14]["low_24_bits"], true);
  EXPECT_EQ(j["where"][14]["places"][0]["part"], "text");
}

// --where-in: a crash log printed line by line, each line followed by the
// answers of its addresses; none dropped, a line of any length.
TEST_F(Info, WhereInAnswersACrashLogLineByLine) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  file("a.bin", "abc");
  pack({"a.bin", "BLINK.APL"});  // text at 206068
  const std::string long_line = std::string(100000, 'x') + " 0x206068";
  file("crash.txt",
       "Bus error: PC=0x20607e  SP $80c\n"
       "nothing here: deadbeefcafe 12345\r\n" +
           long_line + "\nd0=00ff8001 a0=00206068");
  const tool_result r = info({"-q", "ZKFILE.ABS", "-w", "206068", "--where-in", "crash.txt"});
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string expected_start = console(
      "206068  BLINK.APL text +0  start (image offset 68, upper +34)\n"
      "Bus error: PC=0x20607e  SP $80c\n"
      "    20607e  BLINK.APL text +16  loop (image offset 7e, upper +3f)\n");
  EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start);
  // The long line whole, its answer behind it.
  EXPECT_NE(r.out.find(console("nothing here: deadbeefcafe 12345\n" + long_line +
                               "\n    206068  BLINK.APL text +0  start")),
            std::string::npos);
  EXPECT_NE(r.out.find(console(
                " 0x206068\n    206068  BLINK.APL text +0  start (image offset 68, upper +34)\n"
                "d0=00ff8001 a0=00206068\n"
                "    ff8001  the constant LED_PORT of BLINK.APL\n"
                "    206068  BLINK.APL text +0  start (image offset 68, upper +34)\n")),
            std::string::npos);

  // JSON: --where first, then each address where it stands; from standard
  // input too, and with the text given twice.
  const tool_result j = run_info_tool_reading(
      dir.path(),
      {"--json", "ZKFILE.ABS", "-w", "206068", "--where-in", "-", "--where-in", "crash.txt"},
      (dir / "crash.txt").string());
  if (j.status == -2) return;
  ASSERT_EQ(j.status, 0) << j.out;
  const json where = json::parse(j.out)["where"];
  ASSERT_EQ(where.size(), 1u + 2 * 5);
  EXPECT_FALSE(where[0].contains("line"));
  const std::vector<std::tuple<std::uint32_t, int, int>> met = {{0x20607e, 1, 15},
                                                                {0x80c, 1, 28},
                                                                {0x206068, 3, 100002},
                                                                {0xff8001, 4, 4},
                                                                {0x206068, 4, 16}};
  for (std::size_t text = 0; text < 2; ++text) {
    for (std::size_t k = 0; k < met.size(); ++k) {
      const json& w = where[1 + text * met.size() + k];
      EXPECT_EQ(w["address"], std::get<0>(met[k])) << k;
      EXPECT_EQ(w["line"], std::get<1>(met[k])) << k;
      EXPECT_EQ(w["column"], std::get<2>(met[k])) << k;
    }
  }
  // A symbol asked for among the addresses: the answers keep their order.
  const tool_result mixed = info(
      {"-q", "ZKFILE.ABS", "-w", "206068", "-w", "loop", "--where-in", "crash.txt", "-w", "80c"});
  ASSERT_EQ(mixed.status, 0) << mixed.out;
  const std::string mixed_start = console(
      "206068  BLINK.APL text +0  start (image offset 68, upper +34)\n"
      "loop: 20607e  BLINK.APL text +16  loop (image offset 7e, upper +3f)\n"
      "80c  BLINK.APL data +c  blinks (initial value at image offset a4, upper +52)\n"
      "Bus error: PC=0x20607e  SP $80c\n"
      "    20607e  BLINK.APL text +16  loop (image offset 7e, upper +3f)\n");
  EXPECT_EQ(mixed.out.substr(0, mixed_start.size()), mixed_start);
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--where-in", "none.txt"}).status, 2);
}

// --where-in: a text of more addresses than one walk of the records
// answers (16,384) gives each line its own answers, across the walks'
// bounds (one falls inside a line) and in the last, text and JSON.
TEST_F(Info, WhereInAnswersEveryLineOfALongText) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  file("a.bin", "abc");
  pack({"a.bin", "BLINK.APL"});
  const std::string line = "pc 0x20607e sp $80c $0\n";
  constexpr int lines = 7000;  // 21,000 addresses
  std::string text;
  for (int i = 0; i < lines; ++i) text += line;
  file("one.txt", line);
  file("long.txt", text);
  const tool_result one = info({"-q", "ZKFILE.ABS", "--where-in", "one.txt"});
  const tool_result all = info({"-q", "ZKFILE.ABS", "--where-in", "long.txt"});
  ASSERT_EQ(one.status, 0) << one.out;
  ASSERT_EQ(all.status, 0) << all.out;
  const auto from_text = [](const std::string& out) { return out.substr(out.find("pc 0x")); };
  std::string expected;
  for (int i = 0; i < lines; ++i) expected += from_text(one.out);
  EXPECT_EQ(from_text(all.out), expected);

  const tool_result j = info({"--json", "ZKFILE.ABS", "--where-in", "long.txt"});
  ASSERT_EQ(j.status, 0) << j.out.substr(0, 1000);
  const json where = json::parse(j.out)["where"];
  ASSERT_EQ(where.size(), 3u * lines);
  const std::uint32_t addresses[] = {0x20607e, 0x80c, 0};
  const int columns[] = {4, 16, 21};
  for (std::size_t k = 0; k < where.size(); ++k) {
    EXPECT_EQ(where[k]["address"], addresses[k % 3]) << k;
    EXPECT_EQ(where[k]["line"], k / 3 + 1) << k;
    ASSERT_EQ(where[k]["column"], columns[k % 3]) << k;
  }
}

// --where by a symbol's name: where it lies, to the chip and the offset in
// it, for a patch or a breakpoint; every program that has the name.
TEST_F(Info, WhereFindsASymbolOnTheChip) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "AGAIN.APL");
  file("a.bin", "abc");
  pack({"a.bin", "BLINK.APL", "AGAIN.APL"});  // text at 206068; AGAIN.APL's behind
  const struct {
    const char* word;
    std::vector<std::string> lines;  // none: no listing holds it (status 2)
  } cases[] = {
      {"start",
       {"start: 206068  BLINK.APL text +0  start (image offset 68, upper +34)",
        "start: 2060f4  AGAIN.APL text +0  start (image offset f4, upper +7a)"}},
      {"blink.apl:loop+2",
       {"blink.apl:loop+2: 206080  BLINK.APL text +18  loop+2 (image offset 80, upper +40)"}},
      // A symbol's answer is its address's: every program's data and bss
      // lie at 800 and up.
      {"AGAIN.APL:blinks",
       {"AGAIN.APL:blinks: 80c  BLINK.APL data +c  blinks (initial value at image offset a4, "
        "upper +52)",
        "AGAIN.APL:blinks: 80c  AGAIN.APL data +c  blinks (initial value at image offset 130, "
        "upper +98)"}},
      {"blinks",
       {"blinks: 80c  BLINK.APL data +c  blinks (initial value at image offset a4, upper +52)",
        "blinks: 80c  AGAIN.APL data +c  blinks (initial value at image offset 130, upper +98)"}},
      {"BLINK.APL:line",
       {"BLINK.APL:line: 818  BLINK.APL bss +0  line",
        "BLINK.APL:line: 818  AGAIN.APL bss +0  line"}},
      {"BLINK.APL:LED_PORT",
       {"BLINK.APL:LED_PORT: ff8001  the constant LED_PORT of BLINK.APL",
        "BLINK.APL:LED_PORT: ff8001  the constant LED_PORT of AGAIN.APL"}},
      {"nothere", {}},
      {"OTHER.APL:start", {}},
      {"BLINK.APL:nothere", {}},
      {"loop+ffffffff", {}},
  };
  for (const auto& c : cases) {
    const tool_result r = info({"-q", "ZKFILE.ABS", "-w", c.word});
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(r.status, c.lines.empty() ? 2 : 0) << c.word;
    EXPECT_EQ(r.out, console(expected)) << c.word;
  }
  // JSON: the word as given, the chip and its offset beside the image's.
  const json j = info_json({"ZKFILE.ABS", "-w", "206068", "-w", "BLINK.APL:wait"});
  ASSERT_EQ(j["where"].size(), 2u);
  EXPECT_FALSE(j["where"][0].contains("symbol_query"));
  const json& wait = j["where"][1];
  EXPECT_EQ(wait["symbol_query"], "BLINK.APL:wait");
  EXPECT_EQ(wait["places"][0]["part"], "text");
  EXPECT_EQ(wait["places"][0]["chip"],
            wait["places"][0]["image_offset"].get<int>() % 2 == 0 ? "upper" : "lower");
  EXPECT_EQ(wait["places"][0]["chip_offset"], wait["places"][0]["image_offset"].get<int>() / 2);
}

TEST_F(Info, WhereFindsEveryProgramAndSaysWhatItLacks) {
  program_file one;
  one.text = bytes(8, 0x4E);
  one.data = bytes(8, 1);
  one.bss = 4;
  one.symbols = {{"go1", 0xA200, 0}, {"d1", 0x8400, 8}, {"b1", 0x8100, 16}};
  program_file two;
  two.text = bytes(4, 0x4E);
  two.data = bytes(16, 2);
  two.symbols = {{"go2", 0xA200, 0}, {"d2", 0x8400, 8}};
  file("ONE.APL", one.build());
  file("two.apl", two.build());
  pack({"ONE.APL", "two.apl"});
  ASSERT_TRUE(dir.exists("ONE.SYM") && dir.exists("two.SYM"));
  const tool_result both = info({"-q", "ZKFILE.ABS", "-w", "804"});
  EXPECT_EQ(both.out,
            console("804  ONE.APL data +4  d1+4 (initial value at image offset 50, upper +28)\n"
                    "804  two.apl data +4  d2 (initial value at image offset a0, upper +50)\n"));
  // A listing in another case is found; a missing one is said.
  fs::rename(dir / "two.SYM", dir / "TWO.sym");
  fs::remove(dir / "ONE.SYM");
  const tool_result missing = info({"-q", "ZKFILE.ABS", "-w", "804"});
  EXPECT_EQ(missing.status, 0);
  EXPECT_EQ(missing.out,
            console("symbols missing: no listing ONE.SYM found for ONE.APL\n"
                    "804  ONE.APL data +4  (its symbol listing was not found) (initial value at "
                    "image offset 50, upper +28)\n"
                    "804  two.apl data +4  d2 (initial value at image offset a0, upper +50)\n"));
  EXPECT_EQ(info_json({"ZKFILE.ABS", "-w", "804"})["symbols_missing"], json{"ONE.APL"});
  // --symbols: a folder to look in, or the listing itself.
  dir.make_folder("lists");
  fs::rename(dir / "TWO.sym", dir / "lists" / "two.SYM");
  file("lists/ONE.SYM",
       "\tSymbol       Typ      Wert    \r\n\r\n"
       "\tmine         DATA          802 8400\r\n");
  const std::string found_both = console(
      "804  ONE.APL data +4  mine+2 (initial value at image offset 50, upper +28)\n"
      "804  two.apl data +4  d2 (initial value at image offset a0, upper +50)\n");
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "804", "--symbols", "lists"}).out, found_both);
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "804", "--symbols", "lists/ONE.SYM", "--symbols",
                  "lists/two.SYM"})
                .out,
            found_both);
  // A listing that is not brenlo's is an error naming it.
  file("lists/ONE.SYM", "d1 = 808\n");
  const tool_result bad = info({"-q", "ZKFILE.ABS", "-w", "80c", "--symbols", "lists/ONE.SYM"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "80c", "--symbols", "lists"}).status, 2);
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "zz"}).status, 2);
}

// A listing is used only for the program it was written for, a listing
// given that no program has is said, and every listing brenlo writes reads
// back, whatever the names hold.
TEST_F(Info, WhereUsesOnlyListingsThatFitTheirProgram) {
  program_file one;
  one.text = bytes(8, 0x4E);
  one.data = bytes(8, 1);
  one.bss = 4;
  one.symbols = {{"go\n1", 0xA200, 2}, {"d\r1", 0x8400, 8}, {"end", 0x8100, 20}};
  file("ONE.APL", one.build());
  pack({"ONE.APL"});
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "206046"}).out,
            console("206046  ONE.APL text +2  go\\x0a1 (image offset 46, upper +23)\n"));
  // The same program packed for the flash: its listing names other places.
  dir.make_folder("flash");
  fs::copy_file(dir / "ONE.APL", dir / "flash" / "ONE.APL");
  run_tool(dir / "flash", {"-f", "400000", "ONE.APL"});
  fs::remove(dir / "ONE.SYM");  // mingw's copy_file does not overwrite
  fs::copy_file(dir / "flash" / "ONE.SYM", dir / "ONE.SYM");
  const tool_result stale = info({"-q", "ZKFILE.ABS", "-w", "206046"});
  EXPECT_EQ(stale.status, 0);
  EXPECT_EQ(stale.out,
            console("the listing ONE.SYM does not fit ONE.APL (written for another address or "
                    "another build)\n"
                    "206046  ONE.APL text +2  (its symbol listing does not fit it) (image offset "
                    "46, upper +23)\n"));
  const json unfit = info_json({"ZKFILE.ABS", "-w", "206046"});
  EXPECT_EQ(unfit["symbols_unfit"], (json{{{"program", "ONE.APL"}, {"listing", "ONE.SYM"}}}));
  EXPECT_EQ(unfit["where"][0]["places"][0]["symbol"], nullptr);
  // A listing given that belongs to no program.
  file("OTHER.SYM", "\tSymbol       Typ      Wert    \r\n\r\n");
  const json unused = info_json({"ZKFILE.ABS", "-w", "206046", "--symbols", "OTHER.SYM"});
  EXPECT_EQ(unused["symbols_unused"], json{"OTHER.SYM"});
  EXPECT_NE(info({"-q", "ZKFILE.ABS", "-w", "206046", "--symbols", "OTHER.SYM"})
                .out.find(console("symbols unused: OTHER.SYM is the listing of no program of the "
                                  "image\n")),
            std::string::npos);
}

TEST_F(Info, DamageGivesItsFaultLineAndStatusOne) {
  file("a.bin", "abcd");
  file("b.bin", "xyz");
  pack({"a.bin", "b.bin"});
  const bytes image = dir.read("ZKFILE.ABS");  // records at 0 and 36
  bytes wrong_tag = image;
  wrong_tag[36 + 28] = 'v';
  bytes no_nul = image;
  std::fill(no_nul.begin() + 36, no_nul.begin() + 56, 'n');
  bytes past_end = image;
  past_end[36 + 26] = 1;  // size 0x103
  bytes tail = image;
  tail.insert(tail.end(), {0xFF, 0xFF, 0xFF, 0x00, 0xFF});
  const struct {
    const char* what;
    bytes image;
    std::string line;
  } cases[] = {
      {"a cut record", bytes(image.begin(), image.end() - 2),
       "24 (upper +12): record cut: its body holds 2 of 3 bytes\n"},
      {"a wrong tag", wrong_tag, "24 (upper +12): no record here: the tag is not \"Vaxo\"\n"},
      {"a size past the end", past_end,
       "24 (upper +12): record cut: its body holds 4 of 259 bytes\n"},
      {"a name without NUL", no_nul, "24 (upper +12): name field without a NUL in its 20 bytes\n"},
      {"a tail not erased", tail,
       "4b (lower +25): not erased: bytes behind the last record that are not FF\n"},
  };
  for (const auto& c : cases) {
    dir.write("CASE.ABS", c.image);
    const tool_result r = info({"-q", "CASE.ABS"});
    EXPECT_EQ(r.out, console(c.line)) << c.what;
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

// Behind damage the listing goes on with the records found there, marked;
// a header there whose body the file cannot hold is none.
TEST_F(Info, TheWalkGoesOnBehindDamage) {
  file("a.bin", "abcd");
  file("b.bin", "xyz");
  file("c.bin", "cc");
  pack({"a.bin", "b.bin", "c.bin"});  // records at 0, 36 and 72
  bytes image = dir.read("ZKFILE.ABS");
  image[36 + 28] = 'v';  // b.bin's tag
  // b.bin's body holds a header of a record that the file cannot hold.
  bytes fake = test::record("f.bin", 1, to_bytes("f"));
  test::put_be32(fake, 24, 5000);
  image.insert(image.begin() + 72, fake.begin(), fake.begin() + 32);
  dir.write("DAMAGED.ABS", image);
  const tool_result r = info({"DAMAGED.ABS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(console("24 (upper +12): no record here: the tag is not \"Vaxo\"; the walk "
                               "goes on at 0x68, the next record found, 68 bytes on\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("  c.bin  (found behind damage)"), std::string::npos) << r.out;
  const json j = info_json({"DAMAGED.ABS"});
  ASSERT_EQ(j["records"].size(), 2u);
  EXPECT_EQ(j["records"][0]["resynced"], false);
  EXPECT_EQ(j["records"][1]["name"], "c.bin");
  EXPECT_EQ(j["records"][1]["offset"], 104);
  EXPECT_EQ(j["records"][1]["resynced"], true);
  EXPECT_EQ(j["faults"].size(), 1u);
}

TEST_F(Info, ProgramMadeForAnotherAddressIsNamedWithThatAddress) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  brenlo({"-f", "400000", "BLINK.APL"});
  const tool_result r = info({"-q", "-a", "206000", "ZKFLASH.ABS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.out,
      console("0 (upper +0): converted program: text base 0x400044 is not the record's address + "
              "68 (0x206044): the image was made for start address 0x400000\n"));
  EXPECT_EQ(info({"-q", "--address", "0x400000", "ZKFLASH.ABS"}).status, 0);
}

TEST_F(Info, AgainstCatchesMissingExtraAndChangedFiles) {
  file("a.bin", "aaaa");
  file("b.bin", "bbbbb");
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  pack({"a.bin", "b.bin", "BLINK.APL"});
  const tool_result same = info({"-q", "ZKFILE.ABS", "--against", "a.bin", "b.bin", "BLINK.APL"});
  EXPECT_EQ(same.out, "");
  EXPECT_EQ(same.status, 0);
  file("c.bin", "c");
  const tool_result missing =
      info({"-q", "ZKFILE.ABS", "--against", "a.bin", "b.bin", "BLINK.APL", "c.bin"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, console("d6 (upper +6b): c.bin: no record of this name\n"));
  const tool_result extra = info({"-q", "ZKFILE.ABS", "--against", "a.bin", "BLINK.APL"});
  EXPECT_EQ(extra.status, 1);
  EXPECT_EQ(extra.out,
            console("24 (upper +12): record b.bin: none of the given files accounts for it\n"));
  file("b.bin", "bbbbc");
  const tool_result changed =
      info({"-q", "ZKFILE.ABS", "--against", "a.bin", "b.bin", "BLINK.APL"});
  EXPECT_EQ(changed.status, 1);
  // At the first differing byte: b.bin's body begins at 24 + 20.
  EXPECT_EQ(
      changed.out,
      console("48 (upper +24): record b.bin: other bytes than b.bin, the first at body +0x4\n"));
  file("b.bin", "bbbbbb");
  EXPECT_EQ(
      info({"-q", "ZKFILE.ABS", "--against", "a.bin", "b.bin", "BLINK.APL"}).out,
      console(
          "49 (lower +24): record b.bin: 5 bytes where b.bin gives 6, the first differing at body "
          "+0x5\n"));
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--against", "nothing.bin"}).status, 2);
}

// A converted program is compared byte for byte with brenlo's own
// conversion of its source: one byte changed anywhere in its text or data
// is found, at its image offset and its place in the program.
TEST_F(Info, AgainstComparesAProgramByteForByte) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  file("a.bin", "aaaa");
  pack({"a.bin", "BLINK.APL"});
  const bytes original = dir.read("BLINK.APL");
  // BLINK.APL: text 48 bytes, data 24; its record is at 24, its program
  // header at 44, its text at 68.
  const struct {
    std::size_t file_offset;  // in the program file: 28 + text offset
    std::string fault;
  } cases[] = {
      {28 + 0,
       "68 (upper +34): record BLINK.APL: other bytes than BLINK.APL, the first at text +0x0\n"},
      {28 + 47,
       "97 (lower +4b): record BLINK.APL: other bytes than BLINK.APL, the first at text +0x2f\n"},
      {28 + 48,
       "98 (upper +4c): record BLINK.APL: other bytes than BLINK.APL, the first at data +0x0\n"},
      {28 + 71,
       "af (lower +57): record BLINK.APL: other bytes than BLINK.APL, the first at data +0x17\n"},
      // The reserved longword, kept in the program header.
      {18,
       "56 (upper +2b): record BLINK.APL: other bytes than BLINK.APL, the first at program header "
       "+0x12\n"},
  };
  for (const auto& c : cases) {
    bytes changed = original;
    changed[c.file_offset] ^= 0x01;
    dir.write("BLINK.APL", changed);
    const tool_result r = info({"-q", "ZKFILE.ABS", "--against", "a.bin", "BLINK.APL"});
    EXPECT_EQ(r.status, 1) << c.file_offset;
    EXPECT_EQ(r.out, console(c.fault)) << c.file_offset;
  }
  dir.write("BLINK.APL", original);
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--against", "a.bin", "BLINK.APL"}).status, 0);
  // A source brenlo would refuse is named with the reason.
  dir.write("BLINK.APL", bytes(original.begin(), original.begin() + 20));
  const tool_result cut = info({"-q", "ZKFILE.ABS", "--against", "a.bin", "BLINK.APL"});
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out,
            console("24 (upper +12): record BLINK.APL: brenlo refuses BLINK.APL: it is shorter "
                    "than a program header\n"));
  // Stored with -r, the program is compared as a plain file.
  dir.write("BLINK.APL", original);
  pack({"-r", "a.bin", "BLINK.APL"});
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--against", "a.bin", "BLINK.APL"}).status, 0);
  bytes changed = original;
  changed[100] ^= 0x80;
  dir.write("BLINK.APL", changed);
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "--against", "a.bin", "BLINK.APL"}).out,
            console("a8 (upper +54): record BLINK.APL: other bytes than BLINK.APL, the first at "
                    "body +0x64\n"));
}

TEST_F(Info, ChipSizeFitsExactlyOrByOneByteTooFew) {
  file("a.bin", pattern_bytes(2016, 5));  // one record of 2,048 bytes: 1,024 a lane
  pack({"a.bin"});
  const json fits = info_json({"--chip", "1K", "ZKFILE.ABS"});
  EXPECT_EQ(fits["chip"], (json{{"size", 1024}, {"used", 1024}, {"free", 0}, {"too_many", 0}}));
  EXPECT_TRUE(fits["faults"].empty());
  const tool_result over = info({"-q", "--chip", "1023", "ZKFILE.ABS"});
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.out,
            console("7fe (upper +3ff): the lanes take 1024 bytes each; the chip holds 1023\n"));
  EXPECT_EQ(info_json({"--chip", "27c010", "ZKFILE.ABS"})["chip"]["free"], 131072 - 1024);
  EXPECT_EQ(info({"--chip", "27C011", "ZKFILE.ABS"}).status, 2);
}

TEST_F(Info, ExtractedFilesPackToTheSameImage) {
  file("one/first.bin", pattern_bytes(301, 6));
  file("one/second.txt", "some text\r\n");
  file("one/third", pattern_bytes(70000, 7));
  // A name byte above 0x7f reaches the file system as the byte it is.
  dir.write(std::string("one/\xE4.txt"), to_bytes("umlaut"));
  set_time(dir / "one" / "third", 1500000000);
  dir.make_folder("out1");
  dir.make_folder("out2");
  run_tool(dir / "out1", {"../one/*"});
  // The folder is made.
  EXPECT_EQ(run_info_tool(dir.path(), {"-q", "-x", "two", "out1/ZKFILE.ABS"}).status, 0);
  run_tool(dir / "out2", {"../two/*"});
  EXPECT_EQ(dir.read("out2/ZKFILE.ABS"), dir.read("out1/ZKFILE.ABS"));
  // An existing file stays unless --force replaces it.
  file("two/third", "changed");
  EXPECT_EQ(run_info_tool(dir.path(), {"-q", "-x", "two", "out1/ZKFILE.ABS"}).status, 1);
  EXPECT_EQ(dir.read("two/third"), to_bytes("changed"));
  EXPECT_EQ(run_info_tool(dir.path(), {"-q", "-x", "two", "--force", "out1/ZKFILE.ABS"}).status, 0);
  EXPECT_EQ(dir.read("two/third"), pattern_bytes(70000, 7));
}

TEST_F(Info, ExtractionNeverWritesOutsideItsFolder) {
  dir.make_folder("in");
  dir.make_folder("out");
  const bytes image = concat(
      {record("..", known_time, to_bytes("up")), record("../escape", known_time, to_bytes("up")),
       record("a\\b", known_time, to_bytes("bs")), record("c:d", known_time, to_bytes("colon")),
       record("good.bin", known_time, to_bytes("fine"))});
  dir.write("in/HOSTILE.ABS", image);
  const tool_result refused = run_info_tool(dir.path(), {"-q", "-x", "in/sub", "in/HOSTILE.ABS"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out,
            console("0 (upper +0): record ..: not extracted: the name is . or ..\n"
                    "22 (upper +11): record ../escape: not extracted: the name holds a separator\n"
                    "44 (upper +22): record a\\b: not extracted: the name holds a separator\n"
                    "66 (upper +33): record c:d: not extracted: the name holds a separator\n"));
  EXPECT_EQ(dir.read("in/sub/good.bin"), to_bytes("fine"));
  EXPECT_EQ(entries(dir / "in"), 2);
  EXPECT_EQ(entries(dir / "in/sub"), 1);
  EXPECT_EQ(entries(dir.path()), 2);
}

// Control bytes of a name reach the terminal escaped, not raw; JSON keeps
// them as they are. A standard output that cannot be written is said once.
TEST_F(Info, NamesAreShownSafelyAndAFullOutputIsSaidOnce) {
  dir.write("ESC.ABS", record("a\x1b[2Jb", known_time, to_bytes("x")));
  const tool_result listed = info({"ESC.ABS"});
  EXPECT_NE(listed.out.find("a\\x1b[2Jb"), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(info_json({"ESC.ABS"})["records"][0]["name"], "a\x1b[2Jb");
  if (!fs::exists("/dev/full")) return;
  // More than a buffer of lines, so that writes fail before the end too.
  bytes many;
  for (int i = 0; i < 300; ++i) {
    const bytes r = record("f" + std::to_string(i), known_time, to_bytes("x"));
    many.insert(many.end(), r.begin(), r.end());
  }
  dir.write("MANY.ABS", many);
  const tool_result full = run_info_tool_writing_to(dir.path(), {"MANY.ABS"}, "/dev/full");
  if (full.status == -2) return;
  EXPECT_EQ(full.status, 2);
  EXPECT_EQ(full.out, "brenlo-info: standard output: cannot write it (No space left on device)\n");
}

// A FIFO or an endless device where a file is expected: nothing waits for
// ever or reads without end (a hang fails the test by its time limit).
TEST_F(Info, FifosAndDevicesNeitherHangNorRunForEver) {
  program_file p;
  p.text = bytes(4, 0x4E);
  p.symbols = {{"go", 0xA200, 0}};
  file("P.APL", p.build());
  file("a.bin", "abc");
  file("f.bin", "xyz");
  pack({"a.bin", "f.bin", "P.APL"});
  fs::remove(dir / "f.bin");
  if (!make_fifo(dir / "f.bin")) GTEST_SKIP() << "no FIFOs here";
  fs::create_symlink("/dev/zero", dir / "zero.bin");
  // --against: a fault naming it, at its record.
  const tool_result against = info({"-q", "ZKFILE.ABS", "--against", "a.bin", "f.bin", "P.APL"});
  EXPECT_EQ(against.status, 1);
  EXPECT_EQ(against.out,
            console("24 (upper +12): record f.bin: f.bin is a FIFO, a device or a socket, not a "
                    "file to compare\n"));
  // A listing beside the image, or given, that is a FIFO or a device.
  for (const char* target : {"f.bin", "/dev/zero"}) {
    fs::remove(dir / "P.SYM");
    fs::create_symlink(target, dir / "P.SYM");
    EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "206000"}).status, 2) << target;
    EXPECT_EQ(info({"-q", "ZKFILE.ABS", "-w", "206000", "--symbols", "P.SYM"}).status, 2) << target;
  }
  // --chip with an endless stream: read to one byte past the chips.
  const tool_result chip =
      run_info_tool_reading(dir.path(), {"-q", "--chip", "1K", "-"}, "/dev/zero");
  EXPECT_EQ(chip.status, 1);
  EXPECT_NE(
      chip.out.find("800 (upper +400): - is larger than the chips: more than their 2048 bytes\n"),
      std::string::npos)
      << chip.out;
  // brenlo: named or matched, they are files it cannot open.
  const std::string refused = console(
      "Datei f.bin konnte nicht ge\x94"
      "ffnet werden\n"
      "Datei zero.bin konnte nicht ge\x94"
      "ffnet werden\n");
  EXPECT_EQ(brenlo({"f.bin", "zero.bin"}).out, refused);
  const tool_result matched = brenlo({"*.bin"});
  EXPECT_EQ(matched.status, 0);
  EXPECT_EQ(matched.out, refused);
}

// Inputs that cannot be read a second time (the image from standard input,
// lanes from FIFOs) are kept as they are read, so that the diagnosis of
// swapped chips reads them again: their bytes, not a count of missing ones.
TEST_F(Info, LanesAndImageFromStreamsAreDiagnosedAsFromFiles) {
  file("a.bin", pattern_bytes(3001, 3));
  file("b.bin", pattern_bytes(500, 4));
  pack({"a.bin", "b.bin"});
  append("ZKFILE.UPR", to_bytes("AB"));  // not erased behind the image
  if (!make_fifo(dir / "U.FIFO") || !make_fifo(dir / "L.FIFO")) GTEST_SKIP() << "no FIFOs here";
  for (const bool image_streamed : {false, true}) {
    for (const bool lanes_streamed : {false, true}) {
      const std::string label = std::string(image_streamed ? "image streamed" : "image file") +
                                (lanes_streamed ? ", lanes from FIFOs" : ", lane files");
      std::vector<std::string> args{"--json", image_streamed ? "-" : "ZKFILE.ABS"};
      if (lanes_streamed) {
        ASSERT_NO_FATAL_FAILURE(feed_lane_fifos("ZKFILE.LWR", "ZKFILE.UPR"));
        args.insert(args.end(), {"--upper", "U.FIFO", "--lower", "L.FIFO"});
      } else {
        args.insert(args.end(), {"--upper", "ZKFILE.LWR", "--lower", "ZKFILE.UPR"});
      }
      const tool_result r =
          image_streamed ? run_info_tool_reading(dir.path(), args, (dir / "ZKFILE.ABS").string())
                         : info(args);
      ASSERT_EQ(r.status, 1) << label << r.out;
      const json j = json::parse(r.out);
      for (const char* chip : {"upper", "lower"}) {
        const json& lane = j["lanes"][chip];
        EXPECT_EQ(lane["cause"]["kind"], "swapped") << label << " " << chip;
        EXPECT_EQ(lane["missing_bytes"], 0) << label << " " << chip;
        EXPECT_EQ(lane["records"].size(), 2u) << label << " " << chip;
      }
      // The lower lane's file (ZKFILE.UPR) holds "AB" behind the image.
      EXPECT_EQ(j["lanes"]["lower"]["not_erased_behind"], 2) << label;
      EXPECT_TRUE(j["unreadable"].empty()) << label << j["unreadable"];
    }
  }
}

// Hostile inputs in every role, under a bound on the address space: each
// run ends with its own answer, none holds what it reads. Many records
// and many faults, in every mode, within three times the bytes of the
// inputs and 16 MiB (the tool itself takes about half of that). A test of
// its own for each run, so that none nears the time limit under the
// sanitizers.
struct hostile_run {
  const char* what;
  std::vector<std::string> args;
  std::string input;  // standard input
  int status;
  std::vector<std::string> bound_by;  // the inputs of the bound; none: 256 MiB
};

// Named by its words in the test's output.
void PrintTo(const hostile_run& run, std::ostream* os) { *os << run.what; }

const hostile_run hostile_runs[] = {
    // Past the limit of every input: refused, said, nothing printed.
    {"a sparse GiB as the image", {"-q", "HUGE.BIN"}, "", 2, {}},
    {"a sparse GiB as a lane",
     {"-q", "ZKFILE.ABS", "--upper", "HUGE.BIN", "--lower", "ZKFILE.LWR"},
     "",
     2,
     {}},
    {"/dev/zero as the image", {"-q", "-"}, "/dev/zero", 2, {}},
    {"/dev/zero as a lane", {"-q", "--upper", "/dev/zero", "--lower", "ZKFILE.LWR"}, "", 2, {}},
    {"/dev/zero as the image, with --chip", {"-q", "--chip", "64K", "-"}, "/dev/zero", 1, {}},
    {"/dev/zero as a lane, with --chip",
     {"-q", "--chip", "64K", "ZKFILE.ABS", "--upper", "/dev/zero", "--lower", "ZKFILE.LWR"},
     "",
     1,
     {}},
    {"a sparse GiB as the listing",
     {"-q", "ZKFILE.ABS", "-w", "206000", "--symbols", "HUGE.BIN"},
     "",
     2,
     {}},
    {"a sparse GiB as a file to compare", {"-q", "ZKFILE.ABS", "--against", "HUGE.BIN"}, "", 1, {}},
    {"many records listed", {"M.ABS"}, "", 0, {"M.ABS"}},
    {"many damage spots listed", {"D.ABS"}, "", 1, {"D.ABS"}},
    {"many damage spots in JSON", {"--json", "D.ABS"}, "", 1, {"D.ABS"}},
    {"a fault every dozen bytes", {"F.ABS"}, "", 1, {"F.ABS"}},
    {"many damage spots as lanes", {"-q", "D.UPR", "D.LWR"}, "", 1, {"D.UPR", "D.LWR"}},
    {"many damage spots with its lanes swapped",
     {"-q", "D.ABS", "--upper", "D.LWR", "--lower", "D.UPR"},
     "",
     1,
     {"D.ABS", "D.UPR", "D.LWR"}},
    {"many records extracted", {"-q", "M.ABS", "-x", "out"}, "", 0, {"M.ABS"}},
    {"many records of other names diffed",
     {"-q", "--diff", "M.ABS", "N.ABS"},
     "",
     1,
     {"M.ABS", "N.ABS"}},
    {"many records diffed in JSON",
     {"--json", "--diff", "M.ABS", "M.ABS"},
     "",
     0,
     {"M.ABS", "M.ABS"}},
    {"many damage spots diffed in JSON",
     {"--json", "--diff", "M.ABS", "D.ABS"},
     "",
     1,
     {"M.ABS", "D.ABS"}},
    {"many records as ELF", {"-q", "M.ABS", "--export", "elf", "M.ELF"}, "", 0, {"M.ABS"}},
    {"many damage spots looked up", {"-q", "D.ABS", "-w", "206000"}, "", 1, {"D.ABS"}},
    {"many records against a file",
     {"-q", "M.ABS", "--against", "a.bin"},
     "",
     1,
     {"M.ABS", "a.bin"}},
    {"many text addresses looked up",
     {"-q", "M.ABS", "--where-in", "W.TXT"},
     "",
     0,
     {"M.ABS", "W.TXT"}},
    {"many text addresses looked up in JSON",
     {"--json", "ZKFILE.ABS", "--where-in", "W.TXT"},
     "",
     0,
     {"ZKFILE.ABS", "W.TXT"}},
    {"many text addresses disassembled",
     {"-q", "ZKFILE.ABS", "--where-in", "T.TXT", "--disassemble", "1"},
     "",
     0,
     {"ZKFILE.ABS", "T.TXT"}},
};

class InfoHostile : public Info, public testing::WithParamInterface<hostile_run> {
 protected:
  static constexpr int many = 100000;

  // The files a run names, made: the image of a.bin and P.APL with its
  // lanes; a sparse GiB (HUGE.BIN: no disk taken, every byte 0); a hundred
  // thousand empty records (M.ABS; N.ABS of other names), and as many
  // behind two bytes of damage each (D.ABS, with its lanes D.UPR and
  // D.LWR); and a fault every dozen bytes (F.ABS: damage, then a record of
  // a name with no NUL whose body begins as a converted program's, too
  // short to be one: two faults and a warning).
  void make_inputs(const std::vector<std::string>& args) {
    program_file p;
    p.text = bytes(4, 0x4E);
    p.symbols = {{"go", 0xA200, 0}};
    file("P.APL", p.build());
    file("a.bin", "abc");
    pack({"a.bin", "P.APL"});
    fs::remove(dir / "P.SYM");
    const auto named = [&args](const char* name) {
      return std::find(args.begin(), args.end(), name) != args.end();
    };
    if (named("HUGE.BIN")) {
      std::FILE* f = std::fopen((dir / "HUGE.BIN").string().c_str(), "wb");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(std::fseek(f, (1L << 30) - 1, SEEK_SET), 0);
      ASSERT_EQ(std::fputc(0, f), 0);
      std::fclose(f);
    }
    const bytes damage = {0, 0};
    // Each of many records: its name's first letter and whether damage
    // stands before it.
    const auto records = [&damage](char letter, bool damaged) {
      bytes all;
      for (int i = 0; i < many; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%07d", letter, i);
        const bytes e = record(name, 1, {});
        if (damaged) all.insert(all.end(), damage.begin(), damage.end());
        all.insert(all.end(), e.begin(), e.end());
      }
      return all;
    };
    if (named("M.ABS")) file("M.ABS", records('e', false));
    if (named("N.ABS")) file("N.ABS", records('n', false));
    if (named("D.ABS") || named("D.UPR")) {
      const bytes damaged = records('e', true);
      file("D.ABS", damaged);
      bytes upper, lower;
      for (std::size_t k = 0; k < damaged.size(); ++k)
        (k % 2 == 0 ? upper : lower).push_back(damaged[k]);
      file("D.UPR", upper);
      file("D.LWR", lower);
    }
    if (named("F.ABS")) {
      bytes densest;
      const bytes f = record("AAAAAAAAAAAAAAAA.APL", 1, {0x60, 0x1B});
      for (int i = 0; i < many; ++i)
        for (const bytes* part : {&damage, &f})
          densest.insert(densest.end(), part->begin(), part->end());
      file("F.ABS", densest);
    }
    // Texts of many addresses, 3 bytes each (W.TXT: one in the first
    // record, then $0, in no record), and 8 (T.TXT: in P.APL's text).
    if (named("W.TXT")) {
      std::string text = "$206000\n";
      for (int i = 0; i < 5 * many; ++i) text += "$0 ";
      file("W.TXT", text);
    }
    if (named("T.TXT")) {
      std::string text;
      for (int i = 0; i < many; ++i) text += "$206068\n";
      file("T.TXT", text);
    }
  }
};

TEST_P(InfoHostile, EndsWithinBoundedMemory) {
  const hostile_run& c = GetParam();
  make_inputs(c.args);
  // Three times the inputs, and 16 MiB.
  std::uint64_t memory = 256u << 20;
  if (!c.bound_by.empty()) {
    std::uint64_t inputs = 0;
    for (const std::string& input : c.bound_by) inputs += fs::file_size(dir / input);
    memory = 3 * inputs + (std::uint64_t{16} << 20);
  }
  const tool_result r = run_info_tool_within(dir.path(), c.args, memory, c.input);
  if (r.status == -2) GTEST_SKIP() << "no memory bound for a process here";
  EXPECT_EQ(r.status, c.status) << c.what << ": " << r.out.substr(0, 1000) << r.err;
  if (c.status == 2 && std::string(c.what).find("listing") == std::string::npos) {
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_NE(r.err.find("it is larger than 256 MiB, the most one input may hold"),
              std::string::npos)
        << c.what << ": " << r.err;
  }
  // The JSON document whole, to its end.
  if (c.args.front() == "--json") {
    EXPECT_EQ(r.out.substr(std::max<std::size_t>(r.out.size(), 2) - 2), "}\n") << c.what;
  }
  if (std::find(c.args.begin(), c.args.end(), "-x") != c.args.end()) {
    EXPECT_EQ(entries(dir / "out"), many);
  }
}

INSTANTIATE_TEST_SUITE_P(EachRun, InfoHostile, testing::ValuesIn(hostile_runs),
                         [](const testing::TestParamInfo<hostile_run>& run) {
                           // Its words, each begun in capitals.
                           std::string name;
                           bool begin = true;
                           for (const char c : std::string(run.param.what)) {
                             if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
                               begin = true;
                               continue;
                             }
                             name += begin ? static_cast<char>(std::toupper(c)) : c;
                             begin = false;
                           }
                           return name;
                         });

// --export: every file the programmers read back (srec_cat, with its
// checksums) gives the image's bytes, or each chip's, at their addresses.
TEST_F(Info, ExportedFilesReadBackToTheSameBytes) {
  file("odd.bin", pattern_bytes(9, 1));
  file("big.bin", pattern_bytes(70000, 2));  // past a 64 KiB boundary
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string start;  // the first record's address (hex), for the image
  } cases[] = {
      {"ihex", {"--export", "ihex", "out.hex"}, "206000"},
      {"srec", {"--export", "srec", "out.s"}, "206000"},
      {"srec above 24 bits", {"--export", "srec", "out.s"}, "1000000"},
      {"ihex above 24 bits", {"--export", "ihex", "out.hex"}, "7f000000"},
      {"ihex lanes", {"--export", "ihex", "out.hex", "--lanes"}, ""},
      {"srec lanes to the chip", {"--chip", "27C512", "--export", "srec", "out.s", "--lanes"}, ""},
      {"ihex image to the chips", {"--chip", "27C512", "--export", "ihex", "out.hex"}, "206000"},
  };
  for (const auto& c : cases) {
    for (const char* stale :
         {"out.hex", "out.s", "out.upper.hex", "out.lower.hex", "out.upper.s", "out.lower.s"}) {
      fs::remove(dir / stale);
    }
    const bool lanes = c.start.empty();
    const bool flash = !lanes && c.start != "206000";
    if (flash) {
      pack({"-f", c.start, "odd.bin", "big.bin", "BLINK.APL"});
    } else {
      pack({"odd.bin", "big.bin", "BLINK.APL"});
    }
    const std::string made = flash ? "ZKFLASH" : "ZKFILE";
    const bytes image = dir.read(made + ".ABS");
    const bytes upper = dir.read(made + ".UPR"), lower = dir.read(made + ".LWR");
    std::vector<std::string> args{"-q", made + ".ABS"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const tool_result r = info(args);
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.out;
    const bool srec = std::find(c.args.begin(), c.args.end(), "srec") != c.args.end();
    const std::string ext = srec ? ".s" : ".hex";
    const std::vector<std::pair<std::string, bytes>> expected =
        lanes ? std::vector<std::pair<std::string, bytes>>{{"out.upper" + ext, upper},
                                                           {"out.lower" + ext, lower}}
              : std::vector<std::pair<std::string, bytes>>{{"out" + ext, image}};
    for (const auto& [name, want] : expected) {
      const bytes text = dir.read(name);
      const std::string lines(text.begin(), text.end());
      // The end record, with the program's text as the start address; a
      // lane's file, addressed from chip offset 0, starts nothing.
      if (lanes) {
        EXPECT_EQ(lines.find(":04000005"), std::string::npos) << c.what;
        if (srec) {
          EXPECT_NE(lines.find("S804000000FB"), std::string::npos) << c.what;
        }
      } else {
        EXPECT_NE(lines.find(srec ? (c.start == "1000000" ? "S705" : "S804") : ":04000005"),
                  std::string::npos)
            << c.what;
        EXPECT_EQ(lines.find("S804000000FB"), std::string::npos) << c.what;
      }
      // The S-records' header names the file the bytes are: the image, or
      // the lane brenlo -s writes beside it.
      if (srec) {
        const std::string header_name =
            lanes ? name.substr(4, 5) == "upper" ? made + ".UPR" : made + ".LWR" : made + ".ABS";
        std::string header = "S0";
        char count[8];
        std::snprintf(count, sizeof count, "%02X", static_cast<unsigned>(header_name.size() + 3));
        header += std::string(count) + "0000";
        for (const char letter : header_name) {
          std::snprintf(count, sizeof count, "%02X", static_cast<unsigned char>(letter));
          header += count;
        }
        EXPECT_EQ(lines.substr(0, header.size()), header) << c.what << " " << name;
      }
      // 24-bit addresses (S2) while they fit, 32-bit ones (S3) above.
      if (srec) {
        EXPECT_EQ(lines.find("\nS3") != std::string::npos, c.start == "1000000") << c.what;
        EXPECT_EQ(lines.find("\nS2") != std::string::npos, c.start != "1000000") << c.what;
      }
#ifndef _WIN32
      const std::string in = (dir / name).string(), back = (dir / "back.bin").string();
      const std::string offset = lanes ? "" : " -offset -0x" + c.start;
      const std::string command = "srec_cat '" + in + "' " + (srec ? "-motorola" : "-intel") +
                                  offset + " -o '" + back + "' -binary 2>&1";
      ASSERT_EQ(std::system(command.c_str()), 0) << c.what << ": " << command;
      bytes read_back = dir.read("back.bin");
      // With a chip size, what lies behind the image reads erased.
      bytes whole = want;
      if (std::find(c.args.begin(), c.args.end(), "--chip") != c.args.end()) {
        whole.resize(lanes ? 65536 : 131072, 0xFF);
      }
      EXPECT_EQ(read_back, whole) << c.what << " " << name;
#else
      // Text, as every text the tools write: CR LF line ends.
      EXPECT_NE(lines.find("\r\n"), std::string::npos) << c.what;
#endif
    }
    // brenlo-info reads its own files back as the same bytes: the image
    // at its address (to the chips, with --chip), each lane from chip
    // offset 0, verified against the image.
    const bool chip = std::find(c.args.begin(), c.args.end(), "--chip") != c.args.end();
    const json read_back =
        info_json(lanes ? std::vector<std::string>{made + ".ABS", "--upper", "out.upper" + ext,
                                                   "--lower", "out.lower" + ext}
                        : std::vector<std::string>{"out" + ext});
    EXPECT_TRUE(read_back["faults"].empty()) << c.what << ": " << read_back["faults"].dump();
    if (lanes) {
      for (const std::size_t k : {std::size_t{1}, std::size_t{2}}) {
        const bytes& lane = k == 1 ? upper : lower;
        EXPECT_EQ(read_back["inputs"][k]["bytes"], chip ? 65536 : lane.size()) << c.what;
        EXPECT_EQ(read_back["inputs"][k]["from"], 0) << c.what;
      }
      EXPECT_EQ(read_back["lanes"]["upper"]["differing_bytes"], 0) << c.what;
      EXPECT_EQ(read_back["lanes"]["lower"]["differing_bytes"], 0) << c.what;
    } else {
      bytes whole = image;
      if (chip) whole.resize(131072, 0xFF);
      dir.write("whole.bin", whole);
      const json binary = info_json({"-a", c.start, "whole.bin"});
      EXPECT_EQ(read_back["start"], binary["start"]) << c.what;
      EXPECT_EQ(read_back["start_from"], "file") << c.what;
      EXPECT_EQ(read_back["records"], binary["records"]) << c.what;
      EXPECT_EQ(read_back["inputs"][0]["bytes"], binary["inputs"][0]["bytes"]) << c.what;
      EXPECT_EQ(read_back["inputs"][0]["crc32"], binary["inputs"][0]["crc32"]) << c.what;
      EXPECT_EQ(read_back["inputs"][0]["format"], srec ? "s-records" : "intel-hex") << c.what;
    }
  }
}

// An export is written only whole, and only of a sound image.
TEST_F(Info, ExportIsWholeOrNotThere) {
  file("a.bin", "abc");
  pack({"a.bin"});
  // A folder that is not there: nothing can be written.
  const tool_result missing = info({"-q", "ZKFILE.ABS", "--export", "ihex", "none/out.hex"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_FALSE(fs::exists(dir / "none"));
  // A faulty image: refused, nothing left.
  append("ZKFILE.ABS", to_bytes("junk"));
  const tool_result faulty = info({"-q", "ZKFILE.ABS", "--export", "srec", "out.s"});
  EXPECT_EQ(faulty.status, 1);
  EXPECT_FALSE(fs::exists(dir / "out.s"));
#ifndef _WIN32
  if (fs::exists("/dev/full")) {
    file("b.bin", "abc");
    pack({"b.bin"});
    fs::create_symlink("/dev/full", dir / "full.hex");
    const tool_result full = info({"-q", "ZKFILE.ABS", "--export", "ihex", "full.hex"});
    EXPECT_EQ(full.status, 2);
  }
#endif
  EXPECT_EQ(info({"ZKFILE.ABS", "--export", "bin", "x"}).status, 2);
  EXPECT_EQ(info({"ZKFILE.ABS", "--lanes"}).status, 2);
}

// An export writes addresses up to ffffffff and none wrapped round to 0:
// an image that ends at 2^32 is written in every format, one that passes
// it in none (status 2, nothing written). The ELF file says its CPU is the
// 68000.
TEST_F(Info, AnExportNeverWrapsPastTheLastAddress) {
  const struct {
    const char* what;
    std::size_t body;  // one file's bytes, behind its 32-byte header at ffffff00 (-a)
    int status;
  } cases[] = {
      {"ending at 2^32", 224, 0},
      {"passing 2^32 by a word", 226, 2},
  };
  for (const auto& c : cases) {
    file("a.bin", pattern_bytes(c.body, 1));
    pack({"a.bin"});
    for (const char* format : {"ihex", "srec", "elf"}) {
      fs::remove(dir / "out");
      const tool_result r = info({"-q", "ZKFILE.ABS", "-a", "ffffff00", "--export", format, "out"});
      EXPECT_EQ(r.status, c.status) << c.what << " " << format << ": " << r.err;
      EXPECT_EQ(fs::exists(dir / "out"), c.status == 0) << c.what << " " << format;
      if (c.status != 0) {
        EXPECT_NE(r.err.find("out: not written: the image reaches past 32-bit addresses"),
                  std::string::npos)
            << c.what << " " << format << ": " << r.err;
      } else if (std::string(format) == "elf") {
        const bytes elf = dir.read("out");
        ASSERT_GT(elf.size(), 40u);
        EXPECT_EQ(get_be32(elf, 36), 0x01000000u) << "e_flags: EF_M68K_M68000";
      }
    }
  }
}

// --make-pattern: chips too small for the pattern's record are a usage
// error said before anything is made; from the smallest that hold it, the
// pattern is written and its chips read back verify. A read of such small
// chips is no pattern.
TEST_F(Info, ThePatternNeedsChipsThatHoldItsRecord) {
  for (const char* chip : {"1", "15"}) {
    const tool_result r = info({"--chip", chip, "--make-pattern", "pat"});
    EXPECT_EQ(r.status, 2) << chip;
    EXPECT_EQ(r.out, "") << chip;
    EXPECT_NE(r.err.find("too small for the test pattern"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("give 16 or more"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "pat")) << chip;
  }
  for (const char* chip : {"16", "17"}) {
    fs::remove_all(dir / "pat");
    const tool_result made = info({"--chip", chip, "--make-pattern", "pat"});
    ASSERT_EQ(made.status, 0) << chip << ": " << made.err;
    const std::size_t size = std::stoul(chip);
    EXPECT_EQ(dir.read("pat/PATTERN.UPR").size(), size);
    EXPECT_EQ(dir.read("pat/PATTERN.ABS").size(), 2 * size);
    const json read = info_json({"--chip", chip, "pat/PATTERN.UPR", "pat/PATTERN.LWR"});
    EXPECT_EQ(read["pattern"]["chip_size"], size) << chip;
    EXPECT_TRUE(read["faults"].empty()) << chip << read["faults"];
  }
  file("u.bin", bytes(1, 0));
  file("l.bin", bytes(1, 0));
  const tool_result small = info({"--chip", "1", "--upper", "u.bin", "--lower", "l.bin"});
  EXPECT_EQ(small.status, 1) << small.err;
}

// The pattern of chips that are no part is named by their size; the one of
// a part by the part. With --json the files written are a document.
TEST_F(Info, ThePatternSaysItsChipsAndWritesJson) {
  const tool_result made = info({"--json", "--chip", "1K", "--make-pattern", "pat"});
  ASSERT_EQ(made.status, 0) << made.err;
  const json written = json::parse(made.out);
  EXPECT_EQ(written["pattern"]["chip_size"], 1024);
  ASSERT_EQ(written["pattern"]["files"].size(), 3u);
  EXPECT_EQ(written["pattern"]["files"][0]["bytes"], 2048);
  EXPECT_EQ(written["pattern"]["files"][1]["bytes"], 1024);
  EXPECT_NE(info({"--chip", "1K", "pat/PATTERN.UPR", "pat/PATTERN.LWR"})
                .out.find("checked against brenlo-info's test pattern of chips of 1024 bytes, "
                          "which the lanes hold"),
            std::string::npos);
  ASSERT_EQ(info({"--chip", "27C64", "--make-pattern", "p64"}).status, 0);
  EXPECT_NE(info({"p64/PATTERN.UPR", "p64/PATTERN.LWR"})
                .out.find("checked against brenlo-info's test pattern of a 27C64, which the lanes "
                          "hold"),
            std::string::npos);
}

// --diff: two releases, record by record and chip by chip, with cmp's
// statuses.
TEST_F(Info, DiffComparesTwoReleases) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  dir.make_folder("old");
  dir.make_folder("new");
  dir.write("old/a.bin", std::string("one"));
  dir.write("old/b.bin", std::string("two22"));
  dir.write("new/a.bin", std::string("ONE"));
  dir.write("new/c.bin", std::string("three"));
  fs::copy_file(dir / "BLINK.APL", dir / "old/BLINK.APL");
  fs::copy_file(dir / "BLINK.APL", dir / "new/BLINK.APL");
  for (const char* f :
       {"old/a.bin", "old/b.bin", "new/a.bin", "new/c.bin", "old/BLINK.APL", "new/BLINK.APL"}) {
    set_time(dir / f, known_time);
  }
  ASSERT_EQ(run_tool(dir / "old", {"-s", "a.bin", "b.bin", "BLINK.APL"}).status, 0);
  ASSERT_EQ(run_tool(dir / "new", {"-s", "a.bin", "BLINK.APL", "c.bin"}).status, 0);
  const tool_result r = info({"--diff", "old/ZKFILE.ABS", "new/ZKFILE.ABS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(console("changed a.bin: 3 bytes differ, the first at image offset 0x20 "
                               "(body)\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("changed BLINK.APL: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("; moved from 0x20604a to 0x206024"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(console("added c.bin at 0x2060b0 (image offset 0xb0), 5 bytes\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(console("removed b.bin, at 0x206024 before\n")), std::string::npos) << r.out;

  const json j = info_json({"--diff", "old/ZKFILE.ABS", "new/ZKFILE.ABS"})["diff"];
  ASSERT_EQ(j["records"].size(), 4u);
  EXPECT_EQ(j["records"][0]["change"], "changed");
  EXPECT_EQ(j["records"][0]["parts"], json{"body"});
  EXPECT_EQ(j["records"][1]["name"], "BLINK.APL");
  EXPECT_EQ(j["records"][1]["moved"], true);
  EXPECT_EQ(j["records"][1]["parts"][0], "header");
  EXPECT_EQ(j["records"][2]["change"], "added");
  EXPECT_TRUE(j["records"][2]["old"].is_null());
  EXPECT_EQ(j["records"][3]["change"], "removed");
  EXPECT_TRUE(j["records"][3]["new"].is_null());
  EXPECT_FALSE(j["same_bytes"]);

  // The same bytes: status 0, nothing but unchanged records.
  const tool_result same = info({"-q", "--diff", "old/ZKFILE.ABS", "old/ZKFILE.ABS"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out,
            console("upper chip: 0 bytes differ; the new image burns over the old without "
                    "erasing\nlower chip: 0 bytes differ; the new image burns over the old "
                    "without erasing\n"));
  EXPECT_EQ(info({"--diff", "old/ZKFILE.ABS", "none.ABS"}).status, 2);
  EXPECT_EQ(info({"--diff", "old/ZKFILE.ABS", "new/ZKFILE.ABS", "x.ABS"}).status, 2);

  // Either image given as the lanes read back from its chips: the same diff.
  const std::vector<std::vector<std::string>> as_lanes = {
      {"--diff", "--upper", "old/ZKFILE.UPR", "--lower", "old/ZKFILE.LWR", "new/ZKFILE.ABS"},
      {"--diff", "old/ZKFILE.ABS", "--lower=new/ZKFILE.LWR", "--upper", "new/ZKFILE.UPR"},
      {"--json", "--diff", "--lower", "old/ZKFILE.LWR", "--upper", "old/ZKFILE.UPR", "--upper",
       "new/ZKFILE.UPR", "--lower", "new/ZKFILE.LWR", "-a", "206000"},
  };
  for (const auto& args : as_lanes) {
    EXPECT_EQ(info_json(args)["diff"], j) << args[1];
  }
  append("new/ZKFILE.LWR", to_bytes("AB"));  // longer than its upper lane, and not erased
  const tool_result longer = info(
      {"-q", "--diff", "old/ZKFILE.ABS", "--upper", "new/ZKFILE.UPR", "--lower", "new/ZKFILE.LWR"});
  EXPECT_EQ(longer.status, 1);
  EXPECT_NE(longer.out.find("new/ZKFILE.UPR + new/ZKFILE.LWR: "), std::string::npos) << longer.out;
  const std::vector<std::vector<std::string>> not_two_images = {
      {"--diff", "old/ZKFILE.ABS"},
      {"--diff", "old/ZKFILE.ABS", "--upper", "new/ZKFILE.UPR"},
      {"--diff", "old/ZKFILE.ABS", "--upper", "new/ZKFILE.UPR", "--upper", "new/ZKFILE.LWR"},
      {"--diff", "old/ZKFILE.ABS", "--json", "new/ZKFILE.ABS"},
      {"--diff", "old/ZKFILE.ABS", "-"},
      {"--diff", "old/ZKFILE.ABS", "new/ZKFILE.ABS", "--upper", "new/ZKFILE.UPR"},
      {"--diff", "old/ZKFILE.ABS", "--upper", "none.UPR", "--lower", "new/ZKFILE.LWR"},
  };
  for (const auto& args : not_two_images) {
    const tool_result r2 = info(args);
    EXPECT_EQ(r2.status, 2) << args.back();
    EXPECT_TRUE(r2.out.empty()) << args.back() << r2.out;
  }

  // Burned over the old without erasing: only where bits go from 1 to 0
  // and nothing of the old is left behind the new image.
  const bytes blank(8, 0xFF), cleared(8, 0x0F), set(8, 0x1F);
  const struct {
    const char* what;
    bytes old_image, new_image;
    bool upper, lower;  // burn over
  } burns[] = {
      {"bits only cleared", record("x.bin", known_time, blank),
       record("x.bin", known_time, cleared), true, true},
      {"a bit set again", record("x.bin", known_time, cleared), record("x.bin", known_time, set),
       false, false},
      {"the old is longer",
       concat({record("x.bin", known_time, cleared), record("y.bin", known_time, cleared)}),
       record("x.bin", known_time, cleared), false, false},
  };
  for (const auto& c : burns) {
    dir.write("O.ABS", c.old_image);
    dir.write("N.ABS", c.new_image);
    const json chips = info_json({"--diff", "O.ABS", "N.ABS"})["diff"]["chips"];
    EXPECT_EQ(chips["upper"]["burn_over"], c.upper) << c.what;
    EXPECT_EQ(chips["lower"]["burn_over"], c.lower) << c.what;
    EXPECT_EQ(chips["upper"]["first_not_burnable"].is_null(), c.upper) << c.what;
  }
}

// What the extraction folder holds under a record's name, with and without
// --force: nothing outside the folder changes, whatever is there.
TEST_F(Info, ExtractionCreatesAndNeverFollows) {
  dir.write("in/IMG.ABS", record("x.bin", known_time, to_bytes("record")));
  enum class holds { nothing, file, link, dangling_link, folder };
  const struct {
    holds what;
    bool force;
    int status;
    bool written;  // out/x.bin is a file with the record's bytes
  } cases[] = {
      {holds::nothing, false, 0, true},        {holds::nothing, true, 0, true},
      {holds::file, false, 1, false},          {holds::file, true, 0, true},
      {holds::link, false, 1, false},          {holds::link, true, 0, true},
      {holds::dangling_link, false, 1, false}, {holds::dangling_link, true, 0, true},
      {holds::folder, false, 1, false},        {holds::folder, true, 1, false},
  };
  for (const auto& c : cases) {
    const std::string label =
        std::to_string(static_cast<int>(c.what)) + (c.force ? " --force" : "");
    fs::remove_all(dir / "out");
    fs::remove_all(dir / "outside");
    dir.make_folder("out");
    dir.write("outside/target", to_bytes("outside"));
    try {
      switch (c.what) {
        case holds::nothing:
          break;
        case holds::file:
          dir.write("out/x.bin", to_bytes("older"));
          break;
        case holds::link:
          fs::create_symlink(dir / "outside" / "target", dir / "out" / "x.bin");
          break;
        case holds::dangling_link:
          fs::create_symlink(dir / "outside" / "new", dir / "out" / "x.bin");
          break;
        case holds::folder:
          dir.make_folder("out/x.bin");
          break;
      }
    } catch (const fs::filesystem_error&) {
      GTEST_SKIP() << "no links here";
    }
    std::vector<std::string> args{"-q", "-x", "out", "in/IMG.ABS"};
    if (c.force) args.insert(args.begin(), "--force");
    EXPECT_EQ(info(args).status, c.status) << label;
    EXPECT_EQ(dir.read("outside/target"), to_bytes("outside")) << label;
    EXPECT_FALSE(fs::exists(dir / "outside" / "new")) << label;
    if (c.written) {
      EXPECT_EQ(fs::symlink_status(dir / "out" / "x.bin").type(), fs::file_type::regular) << label;
      EXPECT_EQ(dir.read("out/x.bin"), to_bytes("record")) << label;
    }
  }
}

TEST_F(Info, WrongOptionsAreUsageErrors) {
  file("a.bin", "a");
  pack({"a.bin"});
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus", "ZKFILE.ABS"},
                                               {},
                                               {"ZKFILE.ABS", "ZKFILE.ABS"},
                                               {"ZKFILE.UPR"}}) {
    const tool_result r = info(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(info({"--version"}).status, 0);
  EXPECT_NE(info({"--help"}).out.find("--against"), std::string::npos);
}

}  // namespace
}  // namespace brenlo::test
