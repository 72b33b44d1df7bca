// What the chips' cells and the programmers themselves do, named: charge
// lost from programmed cells, the programmer's faults in its blocks, a
// read of one value throughout. Each chip is made from the real lanes by
// the mistake itself, and beside each the neighbours that must keep their
// own answer; the counts are computed the plain way (expected_lane).

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bench_case.h"

namespace brenlo::test {
namespace {

class InfoChipPhysics : public bench_case {
 protected:
  // The lane with one bit that is 0 read 1 at each offset given (or at the
  // next byte that has a 0): a programmed cell that lost its charge.
  static bytes with_bits_lost(bytes lane, const std::vector<std::size_t>& offsets) {
    for (std::size_t k : offsets) {
      while (lane[k] == 0xFF) ++k;
      lane[k] = static_cast<unsigned char>(lane[k] | (~lane[k] & (lane[k] + 1)));
    }
    return lane;
  }

  // The lane with its lowest bit that is 1 read 0 at the offset given (or
  // at the next byte that has a 1): no leak does that.
  static bytes with_a_one_read_0(bytes lane, std::size_t k) {
    while (lane[k] == 0) ++k;
    lane[k] = static_cast<unsigned char>(lane[k] & (lane[k] - 1));
    return lane;
  }

  // Each byte of the lane's extent as change makes it at its offset.
  template <typename Change>
  bytes each(bytes lane, const Change& change) const {
    for (std::size_t k = 0; k < length; ++k)
      lane[k] = static_cast<unsigned char>(change(k, lane[k]));
    return lane;
  }

  static json cause(const char* kind, const char* holds, const json& more = json::object()) {
    json c = {{"kind", kind}, {"holds", holds}};
    c.update(more);
    return c;
  }

  // Chips read back beside the image, the causes each must get, and the
  // line -q prints.
  struct chips_made {
    const char* what;
    bytes upper, lower;
    json upper_cause, lower_cause;
    std::string said;
  };
  void expect_named(const std::vector<chips_made>& cases) const {
    for (const chips_made& c : cases) {
      expect_diagnosis(image, records, c.upper, c.lower, c.upper_cause, c.lower_cause, c.what);
      const tool_result said =
          info({"-q", "ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
      EXPECT_EQ(said.status, 1) << c.what;
      EXPECT_NE(said.out.find(console(c.said)), std::string::npos) << c.what << "\n" << said.out;
    }
  }

  const json none = nullptr;
  const std::string advice =
      "; the same image burns over it without erasing; a chip that loses bits again is worn\n";
  const std::string programmer =
      ": the programmer or its timing (read again slower, or on another programmer)\n";
};

// Of only bits set, charge lost where the bytes show it: a few scattered
// bits, each one of its byte, on a chip otherwise right; a single bit, bits
// set in many bytes or several in one, or a chip programmed behind the
// image, are cells that did not take. A data line stuck is still that.
TEST_F(InfoChipPhysics, ChargeLostIsToldFromCellsThatDidNotTake) {
  expect_named({
      {"three programmed bits lost", with_bits_lost(upper, {37, 411, 802}), lower,
       cause("charge-loss", "upper", {{"bits", 3}, {"flipping", false}, {"burn_over", true}}), none,
       "UP.BIN: cause: charge lost: 3 programmed bits read 1, scattered over a chip otherwise "
       "right: cells that held their 0 are leaking (an old or a worn chip)" +
           advice},
      {"three bits lost on a chip programmed behind the image",
       [&] {
         bytes read = with_bits_lost(upper, {37, 411, 802});
         read[length + 10] = 0x00;
         return read;
       }(),
       lower, cause("bits-set", "upper", {{"burn_over", false}}), none,
       "UP.BIN: cause: only bits set: cells that did not take (programming stopped early, too "
       "short a pulse, or a worn chip)\n"},
      {"a single bit lost", upper, with_bits_lost(lower, {300}), none,
       cause("bits-set", "lower", {{"burn_over", true}}),
       "LOW.BIN: cause: only bits set: cells that did not take (programming stopped early, too "
       "short a pulse, or a worn chip)" +
           advice},
      {"two bits of one byte and one of another", upper,
       [&] {
         bytes read = with_bits_lost(lower, {300, 600});
         return with_bits_lost(read, {300});
       }(),
       none, cause("bits-set", "lower", {{"burn_over", true}}), "LOW.BIN: cause: only bits set"},
      {"bits set in many bytes",
       each(upper, [](std::size_t k, unsigned char b) { return k % 7 == 0 ? b | 0x41 : b; }), lower,
       cause("bits-set", "upper", {{"burn_over", true}}), none, "UP.BIN: cause: only bits set"},
      {"D3 stuck at 1", each(upper, [](std::size_t, unsigned char b) { return b | 0x08; }), lower,
       cause("data-line", "upper",
             {{"line", 3}, {"stuck", 1}, {"pin", nullptr}, {"cpu_line", "D11"}}),
       none,
       "UP.BIN: cause: data line D3 of the chip read as UP.BIN (the CPU's D11) is stuck at 1"},
  });
}

// The programmer's faults lie in its blocks, or read one value throughout;
// a wiring fault whose differences fall in every other block, and a blank
// chip, are still those.
TEST_F(InfoChipPhysics, TheProgrammersFaultsAreNamed) {
  // The blocks whose last byte the lane does not hold as 00 already.
  std::size_t ends_not_00 = 0;
  for (std::size_t k = 15; k < length; k += 16) ends_not_00 += upper[k] != 0 ? 1u : 0u;
  expect_named({
      {"the first byte of each 64-byte block erased",
       each(upper, [](std::size_t k, unsigned char b) { return k % 64 == 0 ? 0xFF : b; }), lower,
       cause("programmer-blocks", "upper", {{"block", 64}, {"at", "start"}, {"blocks", 15}}), none,
       "UP.BIN: cause: the bytes differ only at the first byte of 64-byte blocks (15 blocks)" +
           programmer},
      {"the bytes at addresses ending in 00 read 00", upper,
       each(lower, [](std::size_t k, unsigned char b) { return k % 256 == 0 ? 0x00 : b; }), none,
       cause("programmer-blocks", "lower", {{"block", 256}, {"at", "start"}, {"blocks", 4}}),
       "LOW.BIN: cause: the bytes differ only at the first byte of 256-byte blocks (4 blocks)" +
           programmer},
      {"the last byte of each 16-byte block read 00",
       each(upper, [](std::size_t k, unsigned char b) { return k % 16 == 15 ? 0x00 : b; }), lower,
       cause("programmer-blocks", "upper", {{"block", 16}, {"at", "end"}, {"blocks", ends_not_00}}),
       none,
       "UP.BIN: cause: the bytes differ only at the last byte of 16-byte blocks (" +
           std::to_string(ends_not_00) + " blocks)" + programmer},
      {"every other 64-byte block reads FF", upper,
       each(lower, [](std::size_t k, unsigned char b) { return (k / 64) % 2 == 1 ? 0xFF : b; }),
       none,
       cause("programmer-blocks", "lower",
             {{"block", 64}, {"at", "every-other"}, {"blocks", 7}, {"byte", 255}}),
       "LOW.BIN: cause: every other 64-byte block reads FF (7 blocks differ), the rest agrees" +
           programmer},
      {"A6 stuck at 1: every other 64-byte block reads its neighbour",
       [&] {
         bytes read = upper;
         for (std::size_t k = 0; k < length; ++k) {
           const std::size_t at = k | 64;
           read[k] = at < length ? upper[at] : 0xFF;
         }
         return read;
       }(),
       lower,
       cause("address-line", "upper",
             {{"line", 6}, {"stuck", 1}, {"pin", nullptr}, {"cpu_line", "A7"}}),
       none,
       "UP.BIN: cause: address line A6 of the chip read as UP.BIN (the CPU's A7) is stuck at 1"},
      {"a blank chip read too fast", bytes(chip, 0xF7), lower,
       cause("one-value", "upper", {{"byte", 0xF7}}), none,
       "UP.BIN: cause: every byte of UP.BIN reads F7" + programmer},
      {"a blank chip", upper, bytes(chip, 0xFF), none,
       cause("blank", "lower", {{"burn_over", true}}),
       "LOW.BIN: cause: LOW.BIN is blank: the chip was not programmed\n"},
  });
  // Without the image, a lane that reads one value throughout is the
  // programmer's too.
  dir.write("UP.BIN", bytes(chip, 0x00));
  dir.write("LOW.BIN", lower);
  EXPECT_EQ(info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN"})["lanes"]["upper"]["cause"],
            cause("one-value", "upper", {{"byte", 0}}));
}

// Several reads of a chip whose programmed bits flip between them: each
// bit the vote reads 1 reads 0 in some read, and every bit they disagree on
// is one the image has 0: charge lost. A bit that the image has 1 read 0 in
// a read (a poor contact reads both ways) leaves it bits set.
TEST_F(InfoChipPhysics, BitsThatFlipBetweenReadsAreChargeLost) {
  const bytes lost = with_bits_lost(upper, {100});
  dir.write("R1.BIN", lost);
  dir.write("R2.BIN", lost);
  dir.write("R3.BIN", upper);
  // A bit of another byte that the image has 1, read 0 once.
  dir.write("R4.BIN", with_a_one_read_0(upper, 500));
  const struct {
    std::vector<std::string> reads;
    json cause;
  } cases[] = {
      {{"R1.BIN", "R2.BIN", "R3.BIN"},
       {{"kind", "charge-loss"},
        {"holds", "upper"},
        {"bits", 1},
        {"flipping", true},
        {"burn_over", true}}},
      {{"R1.BIN", "R2.BIN", "R4.BIN"},
       {{"kind", "bits-set"}, {"holds", "upper"}, {"burn_over", true}}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"ZKFILE.ABS", "--lower", "ZKFILE.LWR"};
    for (const std::string& read : c.reads) args.insert(args.end(), {"--upper", read});
    EXPECT_EQ(info_json(args)["lanes"]["upper"]["cause"], c.cause) << c.reads.back();
  }
  std::vector<std::string> quiet = {"-q", "ZKFILE.ABS", "--lower", "ZKFILE.LWR"};
  for (const char* read : {"R1.BIN", "R2.BIN", "R3.BIN"})
    quiet.insert(quiet.end(), {"--upper", read});
  EXPECT_NE(info(quiet).out.find("cause: charge lost: 1 programmed bit reads 1 in some reads and 0 "
                                 "in others"),
            std::string::npos)
      << info(quiet).out;
}

// With a UV EPROM named (--chip 27C...), a bit read 0 in any read of the
// chip is 0: its weak bits are listed, a warning with the advice to
// refresh it, and the chip verifies. Without a part, or with a size alone,
// the vote; reads that disagree as a poor contact does (a bit the image has
// 1 read 0, many bytes both ways) keep the vote with a part too, and are
// said as unstable.
TEST_F(InfoChipPhysics, AUvEpromsReadsTakeAZeroReadOnceAsProgrammed) {
  const bytes lost = with_bits_lost(upper, {100, 700});
  dir.write("R1.BIN", lost);
  dir.write("R2.BIN", lost);
  dir.write("R3.BIN", upper);
  dir.write("R4.BIN", with_a_one_read_0(lost, 500));
  // Many bytes that flip a bit both ways, as a loose socket reads.
  bytes loose(upper.begin(), upper.begin() + static_cast<std::ptrdiff_t>(length));
  for (std::size_t k = 0; k < length; k += 3) loose[k] ^= 0x10;
  dir.write("LOOSE.BIN", loose);
  // Where each weak bit lies: the bytes with_bits_lost changed.
  json weak = json::array();
  std::string listed;
  for (std::size_t k = 0; k < length; ++k) {
    if (lost[k] == upper[k]) continue;
    const unsigned bit =
        static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(lost[k] ^ upper[k])));
    weak.push_back({{"offset", 2 * k}, {"chip_offset", k}, {"bit", bit}, {"reads_0", 1}});
    listed += (listed.empty() ? "upper +" : ", upper +") + hex(k) + " bit " + std::to_string(bit) +
              " read 0 in 1 of 3";
  }
  ASSERT_EQ(weak.size(), 2u);
  const std::vector<std::string> three = {"--upper", "R1.BIN",  "--upper",
                                          "R2.BIN",  "--upper", "R3.BIN"};
  const auto run = [&](std::vector<std::string> before, const std::vector<std::string>& reads) {
    before.insert(before.end(), reads.begin(), reads.end());
    return before;
  };
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    bool combined;
  } cases[] = {
      {"a 27C64 beside the image",
       run({"--chip", "27C64", "ZKFILE.ABS", "--lower", "ZKFILE.LWR"}, three), 0, true},
      {"a 27C64, the lanes alone", run({"--chip", "27c64", "--lower", "ZKFILE.LWR"}, three), 0,
       true},
      {"no part", run({"ZKFILE.ABS", "--lower", "ZKFILE.LWR"}, three), 1, false},
      {"a size, no part", run({"--chip", "8K", "ZKFILE.ABS", "--lower", "ZKFILE.LWR"}, three), 1,
       false},
      {"a bit the image has 1 read 0",
       run({"--chip", "27C64", "ZKFILE.ABS", "--lower", "ZKFILE.LWR"},
           {"--upper", "R1.BIN", "--upper", "R2.BIN", "--upper", "R4.BIN"}),
       1, false},
      {"many bytes both ways, no image",
       run({"--chip", "27C64", "--lower", "ZKFILE.LWR"},
           {"--upper", "ZKFILE.UPR", "--upper", "LOOSE.BIN", "--upper", "ZKFILE.UPR"}),
       0, false},
  };
  for (const auto& c : cases) {
    const json j = info_json(c.args);
    EXPECT_EQ(j.contains("weak_bits"), c.combined) << c.what;
    const tool_result run_said = info(c.args);
    EXPECT_EQ(run_said.status, c.status) << c.what;
    const std::string& said = run_said.out;
    if (!c.combined) {
      EXPECT_NE(said.find(" unstable across 3 reads"), std::string::npos) << c.what << said;
      EXPECT_EQ(said.find("weak bit"), std::string::npos) << c.what << said;
      continue;
    }
    EXPECT_TRUE(j["faults"].empty()) << c.what << j["faults"].dump();
    EXPECT_EQ(j["weak_bits"]["upper"], (json{{"file", "R1.BIN + R2.BIN + R3.BIN"},
                                             {"reads", 3},
                                             {"count", 2},
                                             {"bits", weak},
                                             {"bits_more", 0}}))
        << c.what;
    EXPECT_TRUE(j["weak_bits"]["lower"].is_null()) << c.what;
    const std::string warned =
        "): warning: R1.BIN + R2.BIN + R3.BIN: 2 weak bits across 3 reads (" + listed +
        "): a programmed 0 losing its charge reads 1 in some reads, and is taken as 0; refresh the "
        "chip: the same image burns over it without erasing; a chip that loses bits again is "
        "worn\n";
    EXPECT_NE(said.find(console(warned)), std::string::npos) << c.what << "\n" << said;
    EXPECT_EQ(said.find("unstable"), std::string::npos) << c.what << said;
  }
}

// Three releases in a folder, and the image of the second given beside the
// chips: a chip programmed over another release without erasing reads the
// two lanes ANDed.
class InfoBurnedOver : public info_case {
 protected:
  void SetUp() override {
    file("CODE.BIN", pattern_bytes(1001, 11));
    file("TABLE.BIN", pattern_bytes(600, 12));
    std::filesystem::create_directories(dir / "rel");
    const struct {
      const char* name;
      const char* version;
      std::vector<std::string> files;
    } made[] = {
        {"R1", "1.0", {"CODE.BIN", "VERSION.TXT"}},
        {"R2", "1.1 with the fixes", {"CODE.BIN", "VERSION.TXT", "TABLE.BIN"}},
        {"R3", "2.0", {"TABLE.BIN", "VERSION.TXT"}},
    };
    for (const auto& m : made) {
      file("VERSION.TXT", std::string(m.version) + "\r\n");
      pack(m.files);
      std::filesystem::copy_file(dir / "ZKFILE.ABS", dir / "rel" / (std::string(m.name) + ".ABS"));
      const bytes image = dir.read("ZKFILE.ABS");
      std::array<bytes, 2> lanes;
      for (unsigned p = 0; p < 2; ++p) {
        lanes[p].assign(chip, 0xFF);
        for (std::size_t k = 0; 2 * k + p < image.size(); ++k) lanes[p][k] = image[2 * k + p];
      }
      releases.push_back(lanes);
    }
    // The image meant for the chips: the second release.
    dir.write("ZKFILE.ABS", dir.read("rel/R2.ABS"));
  }

  static bytes anded(const bytes& a, const bytes& b) {
    bytes both = a;
    for (std::size_t k = 0; k < both.size(); ++k) both[k] &= b[k];
    return both;
  }

  const std::size_t chip = 2048;
  std::vector<std::array<bytes, 2>> releases;  // by release, by lane
};

// The release a chip was programmed over is named, beside the image or
// from the other chip's release; a chip of another release is that
// release, a chip with bits cleared that no release explains stays bits
// cleared, and without the releases nothing names one.
TEST_F(InfoBurnedOver, TheReleaseAChipWasProgrammedOverIsNamed) {
  const bytes& up = releases[1][0];
  const bytes& low = releases[1][1];
  bytes few_cleared = up;
  for (const std::size_t k : {std::size_t{40}, std::size_t{400}}) {
    std::size_t at = k;
    while (few_cleared[at] == 0) ++at;
    few_cleared[at] = static_cast<unsigned char>(few_cleared[at] & (few_cleared[at] - 1));
  }
  const json over_r1 = {
      {"kind", "burned-over"}, {"holds", "upper"}, {"over", {"rel/R1.ABS"}}, {"burn_over", false}};
  const struct {
    const char* what;
    bytes upper, lower;
    json upper_cause;   // beside the image, with --releases
    const char* match;  // of the upper chip, without the image
    json upper_image;   // the release it names
  } cases[] = {
      {"the upper chip programmed over R1", anded(up, releases[0][0]), low, over_r1, "burned-over",
       "rel/R2.ABS"},
      {"the upper chip programmed over R3",
       anded(up, releases[2][0]),
       low,
       {{"kind", "burned-over"},
        {"holds", "upper"},
        {"over", {"rel/R3.ABS"}},
        {"burn_over", false}},
       "burned-over",
       "rel/R2.ABS"},
      {"the upper chip of R1", releases[0][0], low, nullptr, "exact", "rel/R1.ABS"},
      {"two bits cleared",
       few_cleared,
       low,
       {{"kind", "bits-cleared"}, {"holds", "upper"}, {"burn_over", false}},
       "partly",
       "rel/R2.ABS"},
  };
  for (const auto& c : cases) {
    dir.write("UP.BIN", c.upper);
    dir.write("LOW.BIN", c.lower);
    const json beside =
        info_json({"ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
    if (!c.upper_cause.is_null()) {
      EXPECT_EQ(beside["lanes"]["upper"]["cause"], c.upper_cause) << c.what;
    } else {
      EXPECT_NE(beside["lanes"]["upper"]["cause"]["kind"], "burned-over") << c.what;
    }
    EXPECT_TRUE(beside["lanes"]["lower"]["cause"].is_null()) << c.what;
    const json alone = info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
    EXPECT_EQ(alone["releases"]["upper"]["match"], c.match) << c.what;
    EXPECT_EQ(alone["releases"]["upper"]["image"], c.upper_image) << c.what;
    EXPECT_EQ(alone["releases"]["upper"].contains("over"), std::string(c.match) == "burned-over")
        << c.what;
    // Without the releases no release is named: bits cleared.
    const json without = info_json({"ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
    EXPECT_NE(without["lanes"]["upper"]["cause"]["kind"], "burned-over") << c.what;
  }
}

// In words, beside the image and from the other chip's release; both
// chips programmed over one release.
TEST_F(InfoBurnedOver, TheReleaseProgrammedOverIsSaid) {
  const bytes& up = releases[1][0];
  const bytes& low = releases[1][1];
  const json over_r1 = {
      {"kind", "burned-over"}, {"holds", "upper"}, {"over", {"rel/R1.ABS"}}, {"burn_over", false}};
  dir.write("UP.BIN", anded(up, releases[0][0]));
  dir.write("LOW.BIN", low);
  const tool_result beside =
      info({"-q", "ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
  EXPECT_EQ(beside.status, 1);
  EXPECT_NE(beside.out.find(console("UP.BIN: cause: programmed over rel/R1.ABS without erasing: "
                                    "erase it, then program it\n")),
            std::string::npos)
      << beside.out;
  const tool_result alone =
      info({"-q", "--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_NE(alone.out.find(console("release        the upper chip (UP.BIN) holds the even bytes "
                                   "of rel/R2.ABS programmed over rel/R1.ABS without erasing: "
                                   "erase it, then program it\n")),
            std::string::npos)
      << alone.out;
  EXPECT_NE(alone.out.find(console("): UP.BIN holds the even bytes of rel/R2.ABS "
                                   "programmed over rel/R1.ABS without erasing")),
            std::string::npos)
      << alone.out;
  // Both chips programmed over R1, beside the image.
  dir.write("LOW.BIN", anded(low, releases[0][1]));
  const json both =
      info_json({"ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
  EXPECT_EQ(both["lanes"]["upper"]["cause"], over_r1);
  EXPECT_EQ(both["lanes"]["lower"]["cause"]["kind"], "burned-over");
  EXPECT_EQ(both["lanes"]["lower"]["cause"]["over"], json({"rel/R1.ABS"}));
}

}  // namespace
}  // namespace brenlo::test
