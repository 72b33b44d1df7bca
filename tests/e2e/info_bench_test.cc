// The mistakes made at the programmer's bench, named: the image burned
// instead of its lane, a lane burned at another offset, data read
// inverted. Each chip is made from the real lanes by the mistake itself,
// and the counts are computed the plain way (expected_lane).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/info_case.h"
#include "support/wiring_faults.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;

class InfoBench : public info_case {
 protected:
  void SetUp() override {
    file("odd.bin", pattern_bytes(1001, 11));
    file("even.bin", pattern_bytes(600, 12));
    fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
    pack({"odd.bin", "even.bin", "BLINK.APL"});
    image = dir.read("ZKFILE.ABS");
    records = info_json({"ZKFILE.ABS"})["records"];
    const std::size_t length = image.size() / 2;
    for (bytes* lane : {&upper, &lower}) lane->assign(chip, 0xFF);
    for (std::size_t k = 0; k < length; ++k) {
      upper[k] = image[2 * k];
      lower[k] = image[2 * k + 1];
    }
  }

  // The chip burned with the lane moved by shift bytes (chip offset = lane
  // offset + shift), erased elsewhere.
  bytes shifted(const bytes& lane, long shift) const {
    const std::size_t length = image.size() / 2;
    bytes chip_bytes(chip, 0xFF);
    for (std::size_t k = 0; k < length; ++k) {
      const long at = static_cast<long>(k) + shift;
      if (at >= 0 && at < static_cast<long>(chip))
        chip_bytes[static_cast<std::size_t>(at)] = lane[k];
    }
    return chip_bytes;
  }

  const std::size_t chip = 2048;
  bytes image, upper, lower;
  json records;
};

TEST_F(InfoBench, TheMistakesOfTheBenchAreNamed) {
  bytes whole(chip, 0xFF);
  std::copy(image.begin(), image.end(), whole.begin());
  const std::size_t length = image.size() / 2;
  // An inverting buffer reads every bit inverted, the erased rest too.
  bytes inverted = upper;
  for (unsigned char& b : inverted) b = static_cast<unsigned char>(~b);
  // D2 and D5 burned inverted: the unburnt rest of the chip stays FF.
  bytes two_lines = lower;
  for (std::size_t k = 0; k < length; ++k) two_lines[k] ^= 0x24;
  const auto cause = [](const char* kind, const char* holds, const json& more = json::object()) {
    json c = {{"kind", kind}, {"holds", holds}};
    c.update(more);
    return c;
  };
  const json none = nullptr;
  const struct {
    const char* what;
    bytes upper, lower;
    json upper_cause, lower_cause;
    std::string said;  // the line -q prints
  } cases[] = {
      {"the image burned into the upper chip", whole, lower, cause("whole-image", "upper"), none,
       "UP.BIN: cause: UP.BIN holds the whole image from its start, not its even bytes: the "
       "image file was burned instead of its lane; burn the .UPR file\n"},
      {"the image burned into the lower chip", upper, whole, none, cause("whole-image", "lower"),
       "LOW.BIN: cause: LOW.BIN holds the whole image from its start, not its odd bytes"},
      {"the upper lane burned 100 bytes up", shifted(upper, 100), lower,
       cause("shifted", "upper", {{"by", 100}}), none,
       "UP.BIN: cause: UP.BIN holds its lane shifted by +100 bytes: it was burned from chip "
       "offset 64, not 0 (the programmer's start address or buffer offset set to 64)\n"},
      {"the lower lane burned from 64 bytes into the file", upper, shifted(lower, -64), none,
       cause("shifted", "lower", {{"by", -64}}),
       "LOW.BIN: cause: LOW.BIN holds its lane shifted by -64 bytes: it was burned from lane "
       "offset 40, not 0"},
      {"a lane moved past its chip's middle", shifted(upper, 1100), lower,
       cause("shifted", "upper", {{"by", 1100}}), none, "shifted by +1100 bytes"},
      {"every bit read inverted", inverted, lower,
       cause("inverted", "upper",
             {{"lines", {0, 1, 2, 3, 4, 5, 6, 7}},
              {"pins", json(8, nullptr)},
              {"cpu_lines", {"D8", "D9", "D10", "D11", "D12", "D13", "D14", "D15"}}}),
       none,
       "UP.BIN: cause: every bit of UP.BIN reads inverted: an inverting buffer, or the data "
       "polarity set wrong\n"},
      {"two data lines burned inverted", upper, two_lines, none,
       cause("inverted", "lower",
             {{"lines", {2, 5}}, {"pins", {nullptr, nullptr}}, {"cpu_lines", {"D2", "D5"}}}),
       "LOW.BIN: cause: data lines D2 (the CPU's D2), D5 (the CPU's D5) read inverted in every "
       "byte of the chip read as LOW.BIN"},
  };
  for (const auto& c : cases) {
    expect_diagnosis(image, records, c.upper, c.lower, c.upper_cause, c.lower_cause, c.what);
    const tool_result said = info({"-q", "ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
    EXPECT_EQ(said.status, 1) << c.what;
    EXPECT_NE(said.out.find(console(c.said)), std::string::npos) << c.what << "\n" << said.out;
  }
}

// With --chip, a line a cause names is given as the technician probes it:
// the pin of the part's package, and the CPU's line behind it.
TEST_F(InfoBench, ALineNamedIsGivenByItsPinAndTheCpusLine) {
  const std::size_t part = 128 * 1024;  // 27C010
  const std::size_t length = image.size() / 2;
  bytes stuck(part, 0xFF), sound(part, 0xFF);
  for (std::size_t k = 0; k < length; ++k) {
    const std::size_t at = k | (std::size_t{1} << 9);  // A9 stuck at 1
    stuck[k] = at < length ? upper[at] : 0xFF;
    sound[k] = lower[k];
  }
  dir.write("UP.BIN", stuck);
  dir.write("LOW.BIN", sound);
  const std::vector<std::string> run = {"ZKFILE.ABS", "--chip",  "27C010", "--upper",
                                        "UP.BIN",     "--lower", "LOW.BIN"};
  const json cause = info_json(run)["lanes"]["upper"]["cause"];
  EXPECT_EQ(cause["line"], 9);
  EXPECT_EQ(cause["pin"], 26);
  EXPECT_EQ(cause["cpu_line"], "A10");
  std::vector<std::string> quiet = run;
  quiet.insert(quiet.begin(), "-q");
  EXPECT_NE(info(quiet).out.find(console("UP.BIN: cause: address line A9 of the chip read as "
                                         "UP.BIN (pin 26 of its 27C010; the CPU's A10) is stuck "
                                         "at 1\n")),
            std::string::npos)
      << info(quiet).out;
  // The picture's rows of data lines say the same.
  quiet.insert(quiet.end(), {"--svg", "chips.svg"});
  EXPECT_EQ(info(quiet).status, 1);
  const bytes svg = dir.read("chips.svg");
  const std::string text(svg.begin(), svg.end());
  EXPECT_NE(text.find(">pin 13, CPU D8<"), std::string::npos);  // the upper chip's D0
  EXPECT_NE(text.find(">pin 21, CPU D7<"), std::string::npos);  // the lower chip's D7
}

// Without an image, a lane file that is an image of its own was burned with
// the image instead of its lane.
TEST_F(InfoBench, TheLanesAloneTellTheImageBurnedInstead) {
  bytes whole(chip, 0xFF);
  std::copy(image.begin(), image.end(), whole.begin());
  dir.write("UP.BIN", whole);
  dir.write("LOW.BIN", lower);
  const json j = info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN"});
  EXPECT_EQ(j["lanes"]["upper"]["cause"], (json{{"kind", "whole-image"}, {"holds", "upper"}}));
  EXPECT_TRUE(j["lanes"]["lower"]["cause"].is_null());
}

// Without an image, a lane read through an inverting buffer makes a sound
// image once each bit is inverted back.
TEST_F(InfoBench, TheLanesAloneTellALaneReadInverted) {
  bytes inverted = lower;
  for (unsigned char& b : inverted) b = static_cast<unsigned char>(~b);
  dir.write("UP.BIN", upper);
  dir.write("LOW.BIN", inverted);
  const json j = info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN"});
  EXPECT_EQ(j["lanes"]["lower"]["cause"]["kind"], "inverted");
  EXPECT_EQ(j["lanes"]["lower"]["cause"]["lines"], json({0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(j["lanes"]["upper"]["cause"].is_null());
}

}  // namespace
}  // namespace brenlo::test

namespace brenlo::test {
namespace {

// Two releases of an image, and chips read back from them.
class InfoReleases : public info_case {
 protected:
  void SetUp() override {
    file("CODE.BIN", pattern_bytes(900, 21));
    // The second release's version text is longer: both lanes differ.
    for (const char* version : {"1.2", "1.3 with the fixes"}) {
      file("VERSION.TXT", std::string(version) + "\r\n");
      pack({"CODE.BIN", "VERSION.TXT"});
      fs::create_directories(dir / "rel");
      const std::string name = std::string("ZK-") + std::string(version).substr(0, 3);
      fs::copy_file(dir / "ZKFILE.ABS", dir / "rel" / (name + ".ABS"));
      fs::copy_file(dir / "ZKFILE.UPR", dir / (name + ".UPR"));
      fs::copy_file(dir / "ZKFILE.LWR", dir / (name + ".LWR"));
    }
  }

  // The bytes where a chip differs from a lane burned with the image: its
  // bytes, FF behind them; counted here the plain way.
  static std::uint64_t differing(const bytes& chip, const bytes& image, unsigned parity) {
    std::uint64_t count = 0;
    for (std::size_t k = 0; k < chip.size(); ++k) {
      const std::size_t at = 2 * k + parity;
      count += chip[k] != (at < image.size() ? image[at] : 0xFF) ? 1u : 0u;
    }
    return count;
  }
};

TEST_F(InfoReleases, EachChipsReleaseIsNamed) {
  const bytes old_image = dir.read("rel/ZK-1.2.ABS"), new_image = dir.read("rel/ZK-1.3.ABS");
  bytes weak = dir.read("ZK-1.3.LWR");
  for (const std::size_t k : {std::size_t{10}, std::size_t{200}, std::size_t{400}}) weak[k] &= 0x7F;
  bytes noise = pattern_bytes(weak.size(), 99);
  dir.write("WEAK.LWR", weak);
  dir.write("NOISE.UPR", noise);
  const struct {
    const char* what;
    std::string upper, lower;
    const char *upper_image, *upper_holds, *upper_match;
    const char *lower_image, *lower_holds, *lower_match;
    std::uint64_t upper_differing, lower_differing;
    std::string said;
  } cases[] = {
      {"both of one release", "ZK-1.3.UPR", "ZK-1.3.LWR", "rel/ZK-1.3.ABS", "upper", "exact",
       "rel/ZK-1.3.ABS", "lower", "exact", 0, 0, "release        the chips hold rel/ZK-1.3.ABS\n"},
      {"the chips swapped", "ZK-1.3.LWR", "ZK-1.3.UPR", "rel/ZK-1.3.ABS", "lower", "exact",
       "rel/ZK-1.3.ABS", "upper", "exact", 0, 0,
       "release        the chips hold rel/ZK-1.3.ABS, swapped: each holds the other's lane\n"},
      {"each chip of another release", "ZK-1.2.UPR", "ZK-1.3.LWR", "rel/ZK-1.2.ABS", "upper",
       "exact", "rel/ZK-1.3.ABS", "lower", "exact", 0, 0,
       "release        upper of rel/ZK-1.2.ABS, lower of rel/ZK-1.3.ABS: chips of two "
       "releases\n"},
      {"a chip right but for some bytes", "ZK-1.3.UPR", "WEAK.LWR", "rel/ZK-1.3.ABS", "upper",
       "exact", "rel/ZK-1.3.ABS", "lower", "partly", 0, differing(weak, new_image, 1),
       "release        the lower chip (WEAK.LWR) holds rel/ZK-1.3.ABS's odd bytes except "},
      {"a chip of none of them", "NOISE.UPR", "ZK-1.3.LWR", nullptr, "upper", "none",
       "rel/ZK-1.3.ABS", "lower", "exact", 0, 0,
       "release        the upper chip (NOISE.UPR) holds none of the images: the closest is "},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> run = {"--upper", c.upper,      "--lower",
                                          c.lower,   "--releases", "rel"};
    const json releases = info_json(run)["releases"];
    const json& up = releases["upper"];
    const json& low = releases["lower"];
    if (c.upper_image != nullptr) {
      EXPECT_EQ(up["image"], c.upper_image) << c.what;
    }
    EXPECT_EQ(up["holds"], c.upper_holds) << c.what;
    EXPECT_EQ(up["match"], c.upper_match) << c.what;
    EXPECT_EQ(low["image"], c.lower_image) << c.what;
    EXPECT_EQ(low["holds"], c.lower_holds) << c.what;
    EXPECT_EQ(low["match"], c.lower_match) << c.what;
    EXPECT_EQ(low["differing_bytes"], c.lower_differing) << c.what;
    if (std::string(c.upper_match) == "none") {
      // The closest: of both images' both lanes, the one that differs least.
      const bytes chip = dir.read(c.upper);
      std::uint64_t least = ~std::uint64_t{0};
      for (const bytes* image : {&old_image, &new_image}) {
        for (const unsigned parity : {0u, 1u})
          least = std::min(least, differing(chip, *image, parity));
      }
      EXPECT_EQ(up["differing_bytes"], least) << c.what;
    } else {
      EXPECT_EQ(up["differing_bytes"], c.upper_differing) << c.what;
    }
    std::vector<std::string> quiet = run;
    quiet.insert(quiet.begin(), "-q");
    const tool_result said = info(quiet);
    EXPECT_NE(said.out.find(console(c.said)), std::string::npos) << c.what << "\n" << said.out;
  }
  // The bytes that differ are diagnosed as if the image had been given.
  const json weak_run = info_json({"--upper", "ZK-1.3.UPR", "--lower", "WEAK.LWR", "--releases",
                                   "rel/ZK-1.2.ABS", "rel/ZK-1.3.ABS"})["releases"]["lower"];
  EXPECT_EQ(weak_run["diagnosis"]["cause"]["kind"], "bits-cleared");
  // Each image's chips as the programmer shows them: the lane, then FF to
  // the chip's size.
  const json images = info_json({"--chip", "2K", "--upper", "ZK-1.3.UPR", "--lower", "ZK-1.3.LWR",
                                 "--releases", "rel"})["releases"]["images"];
  ASSERT_EQ(images.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const bytes& image = i == 0 ? old_image : new_image;
    EXPECT_EQ(images[i]["chip_size"], 2048);
    for (const unsigned parity : {0u, 1u}) {
      unsigned sum = 0;
      for (std::size_t k = 0; k < 2048; ++k) {
        const std::size_t at = 2 * k + parity;
        sum += at < image.size() ? image[at] : 0xFFu;
      }
      EXPECT_EQ(images[i]["chips"][parity == 0 ? "upper" : "lower"]["sum16"], sum & 0xFFFF);
    }
  }
}

// Releases that differ in one chip's bytes only share the other chip's
// lane: a chip of one release is not said to be of two.
TEST_F(InfoReleases, ASharedLaneNamesTheOtherChipsRelease) {
  fs::create_directories(dir / "near");
  for (const char* version : {"1.4", "1.5"}) {  // the digit lies at an even offset
    file("VERSION.TXT", std::string(version) + "\r\n");
    pack({"CODE.BIN", "VERSION.TXT"});
    fs::copy_file(dir / "ZKFILE.ABS", dir / "near" / (std::string("ZK-") + version + ".ABS"));
  }
  const json releases = info_json({"ZKFILE.UPR", "ZKFILE.LWR", "--releases", "near"})["releases"];
  EXPECT_EQ(releases["upper"]["image"], "near/ZK-1.5.ABS");
  EXPECT_EQ(releases["lower"]["image"], "near/ZK-1.5.ABS");
  EXPECT_EQ(releases["lower"]["match"], "exact");
}

// Only both chips of one release, each its own lane, are sound; a chip
// that is not exactly one release's lane is a fault, as the image given
// beside it would find: chips of two releases (here of one length, so
// that they merge into an image that walks sound), a byte cleared in a
// body, the chips swapped, one lane in both, a chip of none.
TEST_F(InfoReleases, OnlyBothLanesOfOneReleaseAreSound) {
  fs::create_directories(dir / "same");
  // The two versions differ at an even and at an odd offset: in both lanes.
  for (const char* version : {"1.41", "1.52"}) {
    file("VERSION.TXT", std::string(version) + "\r\n");
    pack({"CODE.BIN", "VERSION.TXT"});
    const std::string name = std::string("ZK-") + version;
    fs::copy_file(dir / "ZKFILE.ABS", dir / "same" / (name + ".ABS"));
    fs::copy_file(dir / "ZKFILE.UPR", dir / (name + ".UPR"));
    fs::copy_file(dir / "ZKFILE.LWR", dir / (name + ".LWR"));
  }
  bytes cleared = dir.read("ZK-1.41.LWR");
  constexpr std::size_t at = 100;  // in CODE.BIN's body
  ASSERT_NE(cleared[at], 0);
  cleared[at] = 0;
  dir.write("CLEARED.LWR", cleared);
  dir.write("NOISE.UPR", pattern_bytes(cleared.size(), 99));
  const std::string image_at = hex(2 * at + 1) + " (lower +" + hex(at) + "): ";
  const struct {
    std::string upper, lower;
    int status;
    const char* verdict;
    std::string fault;
  } cases[] = {
      {"ZK-1.41.UPR", "ZK-1.41.LWR", 0, "one-release", ""},
      {"ZK-1.52.UPR", "ZK-1.52.LWR", 0, "one-release", ""},
      {"ZK-1.41.UPR", "ZK-1.52.LWR", 1, "two-releases",
       "0 (upper +0): the chips are of two releases: ZK-1.41.UPR holds the even bytes of "
       "same/ZK-1.41.ABS, ZK-1.52.LWR the odd bytes of same/ZK-1.52.ABS\n"},
      {"ZK-1.41.UPR", "CLEARED.LWR", 1, "unmatched",
       image_at +
           "CLEARED.LWR differs from the odd bytes of same/ZK-1.41.ABS, the closest release, in "
           "1 byte\n"},
      {"ZK-1.41.LWR", "ZK-1.41.UPR", 1, "swapped",
       "0 (upper +0): the chips hold same/ZK-1.41.ABS swapped: ZK-1.41.LWR holds its odd bytes, "
       "ZK-1.41.UPR its even ones\n"},
      {"ZK-1.41.UPR", "ZK-1.41.UPR", 1, "one-lane-twice",
       "0 (upper +0): both chips hold the even bytes of same/ZK-1.41.ABS: one chip read twice, "
       "or one lane burned into both\n"},
      {"NOISE.UPR", "ZK-1.41.LWR", 1, "unmatched",
       "(upper +0): NOISE.UPR holds none of the releases: the closest, the "},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> run = {"-q",    "--upper",    c.upper, "--lower",
                                          c.lower, "--releases", "same"};
    const tool_result r = info(run);
    EXPECT_EQ(r.status, c.status) << c.upper << " " << c.lower << ": " << r.out;
    if (c.fault.empty()) {
      EXPECT_EQ(r.out.find("): "), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.out.find(console(c.fault)), std::string::npos) << r.out;
    }
    std::vector<std::string> json_run(run.begin() + 1, run.end());
    EXPECT_EQ(info_json(json_run)["releases"]["verdict"], c.verdict) << c.upper << " " << c.lower;
  }
  // The listing of the two releases merged agrees: no record is damaged.
  EXPECT_EQ(info({"-q", "--upper", "ZK-1.41.UPR", "--lower", "ZK-1.52.LWR"}).status, 0);
}

// The files of a folder are named with the folder's own separator; a
// folder that holds no image leaves the chips unanswered.
TEST_F(InfoReleases, AFoldersImagesAreNamedWithItsSeparator) {
  std::vector<std::pair<std::string, std::string>> cases = {{"rel", "rel/ZK-1.2.ABS"},
                                                            {"rel/", "rel/ZK-1.2.ABS"}};
  if (backslash_separates_folders) {
    cases.insert(cases.end(), {{"rel\\", "rel\\ZK-1.2.ABS"}, {".\\rel", ".\\rel\\ZK-1.2.ABS"}});
  }
  for (const auto& [word, first] : cases) {
    const json j =
        info_json({"--upper", "ZK-1.2.UPR", "--lower", "ZK-1.2.LWR", "--releases", word});
    EXPECT_EQ(j["releases"]["images"][0]["image"], first) << word;
    EXPECT_EQ(j["releases"]["upper"]["image"], first) << word;
  }
  fs::create_directories(dir / "empty" / "sub");
  const tool_result r =
      info({"--upper", "ZK-1.2.UPR", "--lower", "ZK-1.2.LWR", "--releases", "empty"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, console("brenlo-info: --releases empty: the folder holds no image to compare "
                           "the chips with\n"));
}

// --releases needs the chips read back.
TEST_F(InfoReleases, ReleasesNeedTheChips) {
  const tool_result r = info({"rel/ZK-1.3.ABS", "--releases", "rel"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--releases tells which image the chips read back hold"), std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace brenlo::test

namespace brenlo::test {
namespace {

// The test pattern of a 27C64 read back through a wiring fault of each kind
// is named exactly by the tool, with the lanes alone; the whole table of
// single faults runs in-process (WiringFaults).
TEST_F(InfoBench, AWiringFaultOfEachKindOnThePatternIsNamed) {
  const tool_result made = info({"--chip", "27C64", "--make-pattern", "pat"});
  ASSERT_EQ(made.status, 0) << made.err;
  const bytes upper_lane = dir.read("pat/PATTERN.UPR");
  ASSERT_EQ(upper_lane.size(), 8192u);
  const json sound = info_json({"pat/PATTERN.UPR", "pat/PATTERN.LWR"});
  EXPECT_EQ(sound["pattern"]["chip_size"], 8192);
  EXPECT_TRUE(sound["faults"].empty());
  std::set<std::string> kinds;
  for (const wiring_fault& f : every_wiring_fault(upper_lane, 13)) {
    if (!kinds.insert(f.cause["kind"].get<std::string>()).second) continue;
    dir.write("READ.UPR", f.read);
    const json cause =
        info_json({"--upper", "READ.UPR", "--lower", "pat/PATTERN.LWR"})["lanes"]["upper"]["cause"];
    EXPECT_TRUE(names_fault(cause, f.cause)) << f.cause.dump() << " named " << cause.dump();
  }
}

}  // namespace
}  // namespace brenlo::test
