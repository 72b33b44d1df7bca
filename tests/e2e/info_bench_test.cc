// The mistakes made at the programmer's bench, named: the image burned
// instead of its lane, a lane burned at another offset, data read
// inverted. Each chip is made from the real lanes by the mistake itself,
// and the counts are computed the plain way (expected_lane).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/info_case.h"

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

}  // namespace
}  // namespace brenlo::test
