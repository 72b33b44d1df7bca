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

#include "support/bench_case.h"
#include "support/info_case.h"
#include "support/wiring_faults.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;

class InfoBench : public bench_case {
 protected:
  // The chip burned with the lane moved by shift bytes (chip offset = lane
  // offset + shift), erased elsewhere.
  bytes shifted(const bytes& lane, long shift) const {
    bytes chip_bytes(chip, 0xFF);
    for (std::size_t k = 0; k < length; ++k) {
      const long at = static_cast<long>(k) + shift;
      if (at >= 0 && at < static_cast<long>(chip))
        chip_bytes[static_cast<std::size_t>(at)] = lane[k];
    }
    return chip_bytes;
  }
};

TEST_F(InfoBench, TheMistakesOfTheBenchAreNamed) {
  bytes whole(chip, 0xFF);
  std::copy(image.begin(), image.end(), whole.begin());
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
      {"the image burned into the upper chip", whole, lower,
       cause("whole-image", "upper", {{"burn_over", false}}), none,
       "UP.BIN: cause: UP.BIN holds the whole image from its start, not its even bytes: the "
       "image file was burned instead of its lane; burn the .UPR file\n"},
      {"the image burned into the lower chip", upper, whole, none,
       cause("whole-image", "lower", {{"burn_over", false}}),
       "LOW.BIN: cause: LOW.BIN holds the whole image from its start, not its odd bytes"},
      {"the upper lane burned 100 bytes up", shifted(upper, 100), lower,
       cause("shifted", "upper", {{"by", 100}, {"burn_over", false}}), none,
       "UP.BIN: cause: UP.BIN holds its lane shifted by +100 bytes: it was burned from chip "
       "offset 0x64, not 0 (the programmer's start address or buffer offset set to 0x64)\n"},
      {"the lower lane burned from 64 bytes into the file", upper, shifted(lower, -64), none,
       cause("shifted", "lower", {{"by", -64}, {"burn_over", false}}),
       "LOW.BIN: cause: LOW.BIN holds its lane shifted by -64 bytes: it was burned from lane "
       "offset 0x40, not 0"},
      {"a lane moved past its chip's middle", shifted(upper, 1100), lower,
       cause("shifted", "upper", {{"by", 1100}, {"burn_over", false}}), none,
       "shifted by +1100 bytes"},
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

// One chip read back beside the image, the other not given: verified and
// diagnosed alone (counted as expected_lane counts it), right or not; the
// chip not given is said, and does not fail the run.
TEST_F(InfoBench, OneChipIsVerifiedAgainstTheImage) {
  bytes short_read(upper.begin(), upper.begin() + static_cast<long>(length / 2));
  const json none = nullptr;
  const struct {
    const char* what;
    const char* option;
    bytes chip;
    int status;
    json cause;
  } cases[] = {
      {"the upper chip right", "--upper", upper, 0, none},
      {"the lower chip right", "--lower", lower, 0, none},
      {"the upper chip shifted",
       "--upper",
       shifted(upper, 100),
       1,
       {{"kind", "shifted"}, {"holds", "upper"}, {"by", 100}, {"burn_over", false}}},
      {"the lower chip holding the upper lane",
       "--lower",
       upper,
       1,
       {{"kind", "other-lane"}, {"holds", "upper"}}},
      {"the upper chip blank",
       "--upper",
       bytes(chip, 0xFF),
       1,
       {{"kind", "blank"}, {"holds", "upper"}, {"burn_over", true}}},
      {"the lower chip read short",
       "--lower",
       bytes(lower.begin(), lower.begin() + 100),
       1,
       {{"kind", "short"}, {"holds", "lower"}, {"bytes", 100}, {"expected", length}}},
  };
  for (const auto& c : cases) {
    dir.write("CHIP.BIN", c.chip);
    const json j = info_json({"ZKFILE.ABS", c.option, "CHIP.BIN"});
    const unsigned parity = std::string(c.option) == "--upper" ? 0 : 1;
    const char* given = parity == 0 ? "upper" : "lower";
    const char* other = parity == 0 ? "lower" : "upper";
    json want = expected_lane(image, records, c.chip, parity, "CHIP.BIN");
    want["cause"] = c.cause;
    EXPECT_EQ(j["lanes"][given], want) << c.what;
    EXPECT_TRUE(j["lanes"][other].is_null()) << c.what;
    EXPECT_EQ(j["faults"].empty(), c.status == 0) << c.what;
    ASSERT_EQ(j["warnings"].size(), 1u) << c.what;
    EXPECT_EQ(j["warnings"][0]["what"], std::string("the ") + other +
                                            " chip was not given: only CHIP.BIN is verified, "
                                            "and the other lane is not")
        << c.what;
    const tool_result said = info({"ZKFILE.ABS", c.option, "CHIP.BIN"});
    EXPECT_EQ(said.status, c.status) << c.what << "\n" << said.out;
    EXPECT_NE(said.out.find(std::string("warning: the ") + other + " chip was not given"),
              std::string::npos)
        << said.out;
  }
  // A lane given by its name, beside the image; one chip with no image to
  // verify it against is a usage error.
  EXPECT_EQ(info({"-q", "ZKFILE.ABS", "ZKFILE.LWR"}).status, 0);
  const tool_result alone = info({"--upper", "ZKFILE.UPR"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.err.rfind("brenlo-info: give an image, its two lanes", 0), 0u) << alone.err;
}

// With --chip, a line a cause names is given as the technician probes it:
// the pin of the part's package, and the CPU's line behind it.
TEST_F(InfoBench, ALineNamedIsGivenByItsPinAndTheCpusLine) {
  const std::size_t part = 128 * 1024;  // 27C010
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

// Without an image, both lanes burned 16 bytes up leave only erased bytes
// before the first record: said as such, not as bytes that are not FF;
// one lane burned so does leave bytes that are not FF there.
TEST_F(InfoBench, TheLanesAloneShiftedAlikeHoldErasedBytesBeforeTheRecords) {
  dir.write("UP.BIN", shifted(upper, 16));
  dir.write("LOW.BIN", shifted(lower, 16));
  const tool_result both = info({"-q", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
  EXPECT_EQ(both.status, 1);
  EXPECT_EQ(both.out, console("0 (upper +0): no record here, only erased bytes up to the next "
                              "one; the walk goes on at 0x20, the next record found, 32 bytes "
                              "on\n"));
  dir.write("LOW.BIN", lower);
  const tool_result one = info({"-q", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.out.rfind(console("1 (lower +0): no record, and not erased: bytes that are not FF "
                                  "before any record"),
                          0),
            0u)
      << one.out;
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

namespace brenlo::test {
namespace {

// Three releases of different contents and lengths, in a folder as brenlo
// leaves it (each image with its lanes beside it, and the listing), and
// chips made from their lanes by each mistake of the bench: the release a
// chip holds, and how, is known by construction.
class InfoBenchReleases : public info_case {
 protected:
  struct release {
    std::string path;  // in the folder
    bytes image;
    bytes lanes[2];  // each the chip's size, FF behind the lane
  };

  void SetUp() override {
    file("CODE.BIN", pattern_bytes(1001, 11));
    file("TABLE.BIN", pattern_bytes(600, 12));
    fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
    fs::create_directories(dir / "rel");
    const struct {
      const char* name;
      const char* version;
      std::vector<std::string> files;
    } made[] = {
        {"R1", "1.0", {"CODE.BIN", "VERSION.TXT", "BLINK.APL"}},
        {"R2", "1.1 with the fixes", {"CODE.BIN", "VERSION.TXT", "TABLE.BIN", "BLINK.APL"}},
        {"R3", "2.0", {"TABLE.BIN", "VERSION.TXT"}},
    };
    for (const auto& m : made) {
      file("VERSION.TXT", std::string(m.version) + "\r\n");
      pack(m.files);
      const std::string stem = std::string("rel/") + m.name;
      for (const char* ext : {".ABS", ".UPR", ".LWR"}) {
        fs::copy_file(dir / (std::string("ZKFILE") + ext), dir / (stem + ext));
      }
      // The first release's listing (copying over a file fails on mingw).
      if (fs::exists(dir / "BLINK.SYM") && !fs::exists(dir / "rel" / "BLINK.SYM")) {
        fs::copy_file(dir / "BLINK.SYM", dir / "rel" / "BLINK.SYM");
      }
      release r;
      r.path = stem + ".ABS";
      r.image = dir.read("ZKFILE.ABS");
      for (unsigned p = 0; p < 2; ++p) {
        r.lanes[p].assign(chip, 0xFF);
        for (std::size_t k = 0; 2 * k + p < r.image.size(); ++k) r.lanes[p][k] = r.image[2 * k + p];
      }
      releases.push_back(std::move(r));
    }
  }

  // The bytes of a lane as burned (up to its last byte that is not FF).
  static std::size_t burned(const bytes& lane) {
    std::size_t n = lane.size();
    while (n > 0 && lane[n - 1] == 0xFF) --n;
    return n;
  }

  const std::size_t chip = 2048;
  std::vector<release> releases;
};

// The mistakes made from one release's lanes, a test of their own for each
// release.
class InfoBenchMistakes : public InfoBenchReleases,
                          public testing::WithParamInterface<std::size_t> {};

TEST_P(InfoBenchMistakes, EachMistakeNamesTheReleaseItsBytesFitOnceUndone) {
  using make_chip = bytes (*)(const bytes& lane, const bytes& image);
  // The chip made by a mistake from its lane (the chip's size, FF behind)
  // and the image.
  const struct {
    const char* what;
    unsigned chip_parity;  // the chip made by the mistake; the other is right
    make_chip make;
    const char* match;
    json cause;  // what the diagnosis's cause names; null: no diagnosis
    bool cut;    // a cut: the other releases its kept bytes begin alike
  } mistakes[] = {
      {"a blank chip", 0, [](const bytes& lane, const bytes&) { return bytes(lane.size(), 0xFF); },
       "blank", nullptr, false},
      {"an empty read", 1, [](const bytes&, const bytes&) { return bytes(); }, "blank", nullptr,
       false},
      {"the image burned instead of the lane",
       0,
       [](const bytes& lane, const bytes& image) {
         bytes out(lane.size(), 0xFF);
         std::copy(image.begin(), image.end(), out.begin());
         return out;
       },
       "explained",
       {{"kind", "whole-image"}},
       false},
      {"the lane burned 16 bytes up",
       1,
       [](const bytes& lane, const bytes&) {
         bytes out(lane.size(), 0xFF);
         std::copy(lane.begin(), lane.end() - 16, out.begin() + 16);
         return out;
       },
       "explained",
       {{"kind", "shifted"}, {"by", 16}},
       false},
      {"the lane burned from 64 bytes into its file",
       0,
       [](const bytes& lane, const bytes&) {
         bytes out(lane.size(), 0xFF);
         std::copy(lane.begin() + 64, lane.end(), out.begin());
         return out;
       },
       "explained",
       {{"kind", "shifted"}, {"by", -64}},
       false},
      {"every bit read inverted",
       1,
       [](const bytes& lane, const bytes&) {
         bytes out = lane;
         for (unsigned char& b : out) b = static_cast<unsigned char>(~b);
         return out;
       },
       "explained",
       {{"kind", "inverted"}, {"lines", {0, 1, 2, 3, 4, 5, 6, 7}}},
       false},
      {"D2 and D5 burned inverted",
       0,
       [](const bytes& lane, const bytes&) {
         bytes out = lane;
         for (std::size_t k = 0; k < burned(lane); ++k) out[k] ^= 0x24;
         return out;
       },
       "explained",
       {{"kind", "inverted"}, {"lines", {2, 5}}},
       false},
      {"A3 stuck at 1",
       1,
       [](const bytes& lane, const bytes&) {
         bytes out(lane.size());
         for (std::size_t k = 0; k < lane.size(); ++k) out[k] = lane[k | 8];
         return out;
       },
       "explained",
       {{"kind", "address-line"}, {"line", 3}, {"stuck", 1}},
       false},
      {"D6 stuck at 0",
       0,
       [](const bytes& lane, const bytes&) {
         bytes out = lane;
         for (unsigned char& b : out) b &= 0xBF;
         return out;
       },
       "explained",
       {{"kind", "data-line"}, {"line", 6}, {"stuck", 0}},
       false},
      {"A1 and A2 crossed",
       1,
       [](const bytes& lane, const bytes&) {
         bytes out(lane.size());
         for (std::size_t k = 0; k < lane.size(); ++k) {
           const std::size_t bit1 = (k >> 1) & 1, bit2 = (k >> 2) & 1;
           out[k] = lane[(k & ~std::size_t{6}) | (bit1 << 2) | (bit2 << 1)];
         }
         return out;
       },
       "explained",
       {{"kind", "address-lines-swapped"}, {"lines", {1, 2}}},
       false},
      {"the programming stopped at chip offset 200",
       0,
       [](const bytes& lane, const bytes&) {
         bytes out = lane;
         std::fill(out.begin() + 200, out.end(), 0xFF);
         return out;
       },
       "explained",
       {{"kind", "interrupted"}},
       true},
      {"a read of 300 bytes",
       1,
       [](const bytes& lane, const bytes&) { return bytes(lane.begin(), lane.begin() + 300); },
       "explained",
       {{"kind", "short"}, {"bytes", 300}},
       true},
      {"read as a part of twice the size",
       0,
       [](const bytes& lane, const bytes&) {
         bytes out = lane;
         out.insert(out.end(), lane.begin(), lane.end());
         return out;
       },
       "explained",
       {{"kind", "mirrored"}, {"chip_size", 2048}},
       false},
      {"read by a programmer that fills with 00",
       1,
       [](const bytes& lane, const bytes&) {
         bytes out = lane;
         std::fill(out.begin() + static_cast<long>(burned(lane)), out.end(), 0x00);
         return out;
       },
       "explained",
       {{"kind", "fill"}, {"byte", 0}},
       false},
      {"three bytes with a bit cleared",
       0,
       [](const bytes& lane, const bytes&) {
         bytes out = lane;
         // Each the lowest bit that is 1 of a byte that has one.
         for (std::size_t k : {std::size_t{3}, std::size_t{40}, std::size_t{250}}) {
           while (out[k] == 0) ++k;
           out[k] = static_cast<unsigned char>(out[k] & (out[k] - 1));
         }
         return out;
       },
       "partly",
       {{"kind", "bits-cleared"}},
       false},
      // The neighbours that name no release.
      {"noise", 1, [](const bytes& lane, const bytes&) { return pattern_bytes(lane.size(), 99); },
       "none", nullptr, false},
      {"every byte 00", 0, [](const bytes& lane, const bytes&) { return bytes(lane.size(), 0); },
       "none", nullptr, false},
  };
  const std::size_t r = GetParam();
  const release& right = releases[r];
  for (const auto& m : mistakes) {
    const std::string what = std::string(m.what) + " of " + right.path;
    const unsigned p = m.chip_parity;
    const bytes made = m.make(right.lanes[p], right.image);
    const char* files[] = {"UP.BIN", "LOW.BIN"};
    dir.write(files[p], made);
    dir.write(files[1 - p], right.lanes[1 - p]);
    const std::vector<std::string> run = {"--upper", "UP.BIN",     "--lower",
                                          "LOW.BIN", "--releases", "rel"};
    const json j = info_json(run);
    const json& releases_found = j["releases"];
    const char* chips[] = {"upper", "lower"};
    // Only the images are compared, not the lanes and listing beside them.
    ASSERT_EQ(releases_found["images"].size(), 3u) << releases_found["images"].dump();
    const json& wrong = releases_found[chips[p]];
    const json& sound = releases_found[chips[1 - p]];
    EXPECT_EQ(sound["match"], "exact") << what;
    EXPECT_EQ(sound["image"], right.path) << what;
    EXPECT_EQ(sound["holds"], chips[1 - p]) << what;
    EXPECT_EQ(wrong["match"], m.match) << what << "\n" << wrong.dump();
    const bool named = std::string(m.match) != "blank";
    const bool proven = named && std::string(m.match) != "none";
    if (proven) {
      EXPECT_EQ(wrong["image"], right.path) << what;
      EXPECT_EQ(wrong["holds"], chips[p]) << what;
    } else if (!named) {
      EXPECT_TRUE(wrong["image"].is_null()) << what;
    }
    if (m.cause.is_null()) {
      EXPECT_TRUE(wrong["diagnosis"].is_null()) << what;
    } else {
      EXPECT_TRUE(names_fault(wrong["diagnosis"]["cause"], m.cause))
          << what << ": " << wrong["diagnosis"]["cause"].dump();
    }
    // The other releases a cut fits alike: those whose lane begins with
    // the bytes it kept.
    json alike = json::array();
    for (std::size_t o = 0; m.cut && o < releases.size(); ++o) {
      const std::size_t kept = std::min(made.size(), burned(made));
      const bytes& lane = releases[o].lanes[p];
      if (o != r && std::equal(made.begin(), made.begin() + static_cast<long>(kept), lane.begin()))
        alike.push_back(releases[o].path);
    }
    EXPECT_EQ(wrong["alike"], alike) << what;
    EXPECT_EQ(j["faults"].empty(), false) << what;
    // The text says what the JSON says.
    if (r != 0) continue;
    std::vector<std::string> quiet = run;
    quiet.insert(quiet.begin(), "-q");
    const tool_result said = info(quiet);
    EXPECT_EQ(said.status, 1) << what;
    const std::string head =
        std::string("release        the ") + chips[p] + " chip (" + files[p] + ") ";
    const char* lane_words = p == 0 ? "even" : "odd";
    const std::string line =
        m.match == std::string("explained") ? head + "holds the " + lane_words + " bytes of " +
                                                  right.path + " once its mistake is undone:\n"
        : m.match == std::string("partly")
            ? head + "holds " + right.path + "'s " + lane_words + " bytes except 3 bytes\n"
        : m.match == std::string("none") ? head + "holds none of the images: the closest is "
        : made.empty()                   ? head + "is empty: it holds no release\n"
                                         : head + "is blank: it holds no release\n";
    EXPECT_NE(said.out.find(console(line)), std::string::npos) << what << "\n" << said.out;
  }
}

// Each release in turn is the one the chips were made from.
INSTANTIATE_TEST_SUITE_P(EachRelease, InfoBenchMistakes, testing::Range<std::size_t>(0, 3));

// A chip of another release is that release, exactly, not the expected one
// with differences; the other chip's lane in a chip is named as that lane.
TEST_F(InfoBenchReleases, AChipOfAnotherReleaseIsThatRelease) {
  for (std::size_t r = 0; r < releases.size(); ++r) {
    const release& right = releases[r];
    const release& next = releases[(r + 1) % releases.size()];
    dir.write("UP.BIN", right.lanes[0]);
    dir.write("LOW.BIN", next.lanes[1]);
    json j = info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
    EXPECT_EQ(j["releases"]["lower"]["match"], "exact") << next.path;
    EXPECT_EQ(j["releases"]["lower"]["image"], next.path);
    EXPECT_EQ(j["releases"]["verdict"], "two-releases");
    dir.write("LOW.BIN", right.lanes[0]);
    j = info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
    EXPECT_EQ(j["releases"]["lower"]["match"], "exact") << right.path;
    EXPECT_EQ(j["releases"]["lower"]["holds"], "upper");
    EXPECT_EQ(j["releases"]["verdict"], "one-lane-twice");
  }
}

// A folder gives the images among its files, told by their bytes: a
// folder of lanes, listings and folders holds none, and a file named that
// is no image is refused.
TEST_F(InfoBenchReleases, AFolderGivesTheImagesAmongItsFiles) {
  dir.write("UP.BIN", releases[0].lanes[0]);
  dir.write("LOW.BIN", releases[0].lanes[1]);
  const json j = info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel"});
  EXPECT_EQ(j["releases"]["images"].size(), 3u);
  for (std::size_t i = 0; i < 3 && i < j["releases"]["images"].size(); ++i)
    EXPECT_EQ(j["releases"]["images"][i]["image"], releases[i].path);
  // A file of the folder given again is one release, not two alike.
  const json again =
      info_json({"--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel", "./rel/R1.ABS"});
  EXPECT_EQ(again["releases"]["images"].size(), 3u);
  EXPECT_EQ(again["releases"]["upper"]["alike"], json::array());
  fs::create_directories(dir / "beside" / "sub");
  for (const char* name : {"R1.UPR", "R1.LWR", "BLINK.SYM"})
    fs::copy_file(dir / "rel" / name, dir / "beside" / name);
  const struct {
    std::string word, said;
  } none[] = {
      {"beside",
       "brenlo-info: --releases beside: the folder holds no image to compare the chips "
       "with\n"},
      {"beside/sub",
       "brenlo-info: --releases beside/sub: the folder holds no image to compare the chips "
       "with\n"},
      {"rel/R1.UPR",
       "brenlo-info: --releases rel/R1.UPR: not an image: its bytes begin with no "
       "record\n"},
  };
  for (const auto& c : none) {
    const tool_result r =
        info({"--upper", "UP.BIN", "--lower", "LOW.BIN", "--releases", "rel", c.word});
    EXPECT_EQ(r.status, 2) << c.word;
    EXPECT_EQ(r.out, "") << c.word;
    EXPECT_EQ(r.err, console(c.said)) << c.word;
  }
}

// One chip read back against the releases, without the other.
TEST_F(InfoBenchReleases, OneChipAloneIsToldToo) {
  const release& right = releases[1];
  const struct {
    const char* option;
    const bytes* chip;
    int status;
    const char* match;
    const char* holds;
    const char* verdict;
  } cases[] = {
      {"--upper", &right.lanes[0], 0, "exact", "upper", "one-chip"},
      {"--lower", &right.lanes[1], 0, "exact", "lower", "one-chip"},
      {"--upper", &right.lanes[1], 1, "exact", "lower", "unmatched"},
  };
  for (const auto& c : cases) {
    dir.write("CHIP.BIN", *c.chip);
    const std::vector<std::string> run = {c.option, "CHIP.BIN", "--releases", "rel"};
    const json j = info_json(run);
    const std::string given = c.option + 2;
    const std::string other = given == "upper" ? "lower" : "upper";
    EXPECT_EQ(j["releases"][given]["match"], c.match) << given;
    EXPECT_EQ(j["releases"][given]["image"], right.path) << given;
    EXPECT_EQ(j["releases"][given]["holds"], c.holds) << given;
    EXPECT_TRUE(j["releases"][other].is_null()) << given;
    EXPECT_EQ(j["releases"]["verdict"], c.verdict) << given;
    EXPECT_TRUE(j["records"].empty());
    std::vector<std::string> quiet = run;
    quiet.insert(quiet.begin(), "-q");
    const tool_result said = info(quiet);
    EXPECT_EQ(said.status, c.status) << given << "\n" << said.out;
    EXPECT_NE(said.out.find(console("release        the " + other + " chip was not given\n")),
              std::string::npos)
        << said.out;
  }
  // One chip alone makes no image to fit the chips, look up, export or
  // draw: only its own size is checked.
  dir.write("CHIP.BIN", right.lanes[0]);
  const json sized = info_json({"--chip", "2K", "--upper", "CHIP.BIN", "--releases", "rel"});
  EXPECT_FALSE(sized.contains("chip")) << sized.dump();
  EXPECT_TRUE(sized["faults"].empty());
  EXPECT_EQ(info({"-q", "--chip", "1K", "--upper", "CHIP.BIN", "--releases", "rel"}).status, 1);
  const tool_result r = info({"--upper", "CHIP.BIN", "--releases", "rel", "-w", "206000"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("brenlo-info: one chip without the image makes no image", 0), 0u) << r.err;
  EXPECT_EQ(info({"--upper", "CHIP.BIN"}).status, 2);
}

}  // namespace
}  // namespace brenlo::test
