// --checksum HEX: the release, the chip (or both) and the convention whose
// sum is a label's, each sum computed here the plain way over the lanes of
// releases packed by brenlo.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/info_case.h"

namespace brenlo::test {
namespace {

class InfoChecksum : public info_case {
 protected:
  void SetUp() override {
    file("CODE.BIN", pattern_bytes(1001, 11));
    std::filesystem::create_directories(dir / "rel");
    for (const char* version : {"1.0", "1.1 with the fixes"}) {
      file("VERSION.TXT", std::string(version) + "\r\n");
      pack({"CODE.BIN", "VERSION.TXT"});
      const std::string name = std::string("rel/R") + version[2] + ".ABS";
      std::filesystem::copy_file(dir / "ZKFILE.ABS", dir / name);
      images.push_back(dir.read(name));
    }
  }

  // The bytes summed: a lane (over 0 the even bytes, 1 the odd ones) or the
  // image (2), filled with FF to size bytes a chip (0: the bytes alone).
  static bytes summed(const bytes& image, unsigned over, std::size_t size) {
    bytes buffer;
    for (std::size_t k = over == 2 ? 0 : over; k < image.size(); k += over == 2 ? 1 : 2) {
      buffer.push_back(image[k]);
    }
    if (size != 0) buffer.resize((over == 2 ? 2 : 1) * size, 0xFF);
    return buffer;
  }

  static std::uint32_t byte_sum(const bytes& b) {
    std::uint32_t sum = 0;
    for (const unsigned char c : b) sum += c;
    return sum;
  }

  // Two bytes a word, the first high or low; an odd last byte alone.
  static std::uint32_t word_sum(const bytes& b, bool first_high) {
    std::uint32_t sum = 0;
    for (std::size_t k = 0; k < b.size(); k += 2) {
      const unsigned first = b[k], second = k + 1 < b.size() ? b[k + 1] : 0;
      sum += first_high ? first << 8 | second : second << 8 | first;
    }
    return sum;
  }

  static std::uint32_t crc32(const bytes& b) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char c : b) {
      crc ^= c;
      for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
  }

  std::vector<bytes> images;
};

// Each convention names its release, chip and range; the sums of one
// release name that release alone.
TEST_F(InfoChecksum, ALabelsSumNamesItsReleaseChipAndConvention) {
  constexpr std::size_t part = 8192;  // 27C64
  const struct {
    std::size_t release;
    unsigned over;
    std::size_t size;  // 0: the bytes alone
    const char* sum;
    std::uint32_t value;
    const char* words;  // the line's end: the chip, the sum, its range
  } cases[] = {
      {0, 0, part, "byte-sum-16", byte_sum(summed(images[0], 0, part)) & 0xFFFF,
       "upper chip: byte sum to 16 bits over the 27C64 filled with FF"},
      {1, 1, part, "byte-sum-32", byte_sum(summed(images[1], 1, part)),
       "lower chip: byte sum to 32 bits over the 27C64 filled with FF"},
      {1, 0, 0, "byte-sum-16", byte_sum(summed(images[1], 0, 0)) & 0xFFFF,
       "upper chip: byte sum to 16 bits over its lane's "},
      {0, 2, part, "word-sum-16-high-first", word_sum(summed(images[0], 2, part), true) & 0xFFFF,
       "both chips: word sum to 16 bits (the first byte high) over two of the 27C64 filled with "
       "FF"},
      {1, 1, part, "word-sum-16-low-first", word_sum(summed(images[1], 1, part), false) & 0xFFFF,
       "lower chip: word sum to 16 bits (the first byte low) over the 27C64 filled with FF"},
      {0, 1, 0, "word-sum-32-high-first", word_sum(summed(images[0], 1, 0), true),
       "lower chip: word sum to 32 bits (the first byte high) over its lane's "},
      {1, 2, 0, "crc32", crc32(summed(images[1], 2, 0)), "both chips: CRC-32 over the image's "},
      {0, 0, part, "crc32", crc32(summed(images[0], 0, part)),
       "upper chip: CRC-32 over the 27C64 filled with FF"},
  };
  const char* overs[] = {"upper", "lower", "pair"};
  for (const auto& c : cases) {
    const std::string value = hex(c.value);
    const std::vector<std::string> run = {"--chip", "27C64",      "--checksum",
                                          value,    "--releases", "rel"};
    const json found = info_json(run)["checksum"]["found"];
    const std::string image = c.release == 0 ? "rel/R0.ABS" : "rel/R1.ABS";
    const std::size_t bytes_summed = summed(images[c.release], c.over, c.size).size();
    const json want = {{"image", image},
                       {"over", overs[c.over]},
                       {"sum", c.sum},
                       {"chip_size", c.size != 0 ? json(c.size) : json(nullptr)},
                       {"fill", c.size != 0 ? json(0xFF) : json(nullptr)},
                       {"bytes", bytes_summed}};
    EXPECT_NE(std::find(found.begin(), found.end(), want), found.end())
        << value << " " << found.dump();
    // Only the release summed gives it.
    for (const json& f : found) EXPECT_EQ(f["image"], image) << value;
    const tool_result said = info(run);
    EXPECT_EQ(said.status, 0) << value << said.err;
    EXPECT_NE(said.out.find("checksum       " + value + ": " + image + ", " + c.words),
              std::string::npos)
        << said.out;
  }
}

// Without --chip, the chips are filled to every part that holds the lanes,
// those that give a sum alike named on one line; a value none gives is
// said with the conventions tried, status 1.
TEST_F(InfoChecksum, EveryPartIsTriedAndNoneFoundSaysTheConventions) {
  // Without --chip, every part that holds the lanes: FF to 64 KiB and more
  // adds nothing to a byte sum in 16 bits, so those parts are named alike.
  const std::string alike = hex(byte_sum(summed(images[0], 0, 65536)) & 0xFFFF);
  const tool_result parts = info({"-q", "--checksum", alike, "--releases", "rel"});
  EXPECT_EQ(parts.status, 0);
  EXPECT_NE(parts.out.find(console("rel/R0.ABS, upper chip: byte sum to 16 bits over the 27C512, "
                                   "27C010, 27C020, 27C040, 27C080 or 27C160 filled with FF\n")),
            std::string::npos)
      << parts.out;
  // A value none gives.
  const tool_result none = info({"--chip", "27C64", "--checksum", "1", "--releases", "rel"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(
      none.out,
      console(
          "checksum       1: no release sums to it; tried: byte sum to 16 bits, byte sum to 32 "
          "bits, word sum to 16 bits (the first byte high), word sum to 16 bits (the first "
          "byte low), word sum to 32 bits (the first byte high), word sum to 32 bits (the "
          "first byte low), CRC-32; each of the upper chip, the lower chip and both chips; over "
          "the 27C64 filled with FF and over the bytes alone, no fill; in 2 releases\n"));
  EXPECT_TRUE(info_json({"--checksum", "1", "--releases", "rel"})["checksum"]["found"].empty());
}

// --checksum takes the releases and a part, and no chips read back.
TEST_F(InfoChecksum, ItTakesTheReleasesAlone) {
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--checksum", "1234"}, "brenlo-info: --checksum HEX finds the release whose chips sum"},
      {{"--checksum", "zz", "--releases", "rel"}, "brenlo-info: --checksum zz: a hex number"},
      {{"ZKFILE.UPR", "--checksum", "1", "--releases", "rel"},
       "brenlo-info: --checksum HEX --releases IMAGE... sums the releases' chips"},
      {{"--checksum", "1", "-w", "206000", "--releases", "rel"},
       "brenlo-info: --where does not apply to --checksum HEX --releases IMAGE..."},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.args);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
  }
  EXPECT_EQ(info({"--checksum", "1", "--releases", "missing"}).status, 2);
}

// Every sum of a chip the listing prints says its range, size and fill.
TEST_F(InfoChecksum, EveryChipSumSaysItsRangeSizeAndFill) {
  const tool_result r =
      info({"--chip", "27C64", "ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR", "--releases", "rel"});
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* said : {"upper chip     sum16 ", "(its lane, then FF to 8192 bytes)\n",
                           "ZKFILE.UPR  ", "(its bytes alone, no fill)\n",
                           "  rel/R0.ABS  upper sum16 ", "(each lane, then FF to 8192 bytes)\n"}) {
    EXPECT_NE(r.out.find(console(said)), std::string::npos) << said << "\n" << r.out;
  }
}

}  // namespace
}  // namespace brenlo::test
