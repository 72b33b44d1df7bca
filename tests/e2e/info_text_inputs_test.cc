// brenlo-info reading what programmers save besides binary: every input in
// Intel HEX or S-records answers as its bytes do, the format told by the
// bytes alone, a text that does not parse refused with its line.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/hex_text.h"
#include "support/info_case.h"

namespace brenlo::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What an answer says of the bytes, not of the form they came in: each
// input's format, gaps, start record and header, and what gave the start.
json plain(json j) {
  for (const char* key : {"start_from", "start_program", "start_file"}) j.erase(key);
  if (j.contains("inputs")) {
    for (json& input : j["inputs"]) {
      for (const char* key : {"format", "from", "gaps", "gap_fill", "start_record", "header"}) {
        input.erase(key);
      }
    }
  }
  return j;
}

class InfoTextInputs : public info_case {
 protected:
  // The demo's program and two files packed into ZKFILE.ABS and its lanes;
  // an older release of them in rel/; a chip with bits cleared (U.BIN).
  void pack_release() const {
    fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
    file("DATA.BIN", pattern_bytes(3000, 4));
    file("BLANK.BIN", bytes(600, 0xFF));
    file("VERSION.TXT", "1.0\r\n");
    pack({"BLANK.BIN", "DATA.BIN", "VERSION.TXT", "BLINK.APL"});
    fs::create_directory(dir / "rel");
    fs::copy_file(dir / "ZKFILE.ABS", dir / "rel" / "NEW.ABS");
    file("VERSION.TXT", "0.9\r\n");
    pack({"BLANK.BIN", "DATA.BIN", "VERSION.TXT", "BLINK.APL"});
    fs::rename(dir / "ZKFILE.ABS", dir / "rel" / "OLD.ABS");
    fs::remove(dir / "ZKFILE.UPR");
    fs::remove(dir / "ZKFILE.LWR");
    file("VERSION.TXT", "1.0\r\n");
    pack({"BLANK.BIN", "DATA.BIN", "VERSION.TXT", "BLINK.APL"});
    bytes chip = dir.read("ZKFILE.UPR");
    for (std::size_t k = 100; k < chip.size(); k += 97) chip[k] &= 0xEF;
    dir.write("U.BIN", chip);
  }

  // The files of the case's folder copied into folder, each image and lane
  // as a text of records: the images at 206000, the lanes from 0.
  void copy_as_text(const std::string& folder, bool intel, const text_layout& layout) const {
    fs::create_directories(dir / folder / "rel");
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      if (!entry.is_regular_file()) continue;
      const std::string name = fs::relative(entry.path(), dir.path()).generic_string();
      if (name.find('/') != std::string::npos && name.substr(0, 4) != "rel/") continue;
      const bytes content = dir.read(name);
      const bool image = name.find(".ABS") != std::string::npos;
      const bool lane = name.find(".UPR") != std::string::npos ||
                        name.find(".LWR") != std::string::npos || name == "U.BIN";
      if (!image && !lane) {
        dir.write(folder + "/" + name, content);
        continue;
      }
      const std::uint32_t at = image ? 0x206000 : 0;
      const std::string text =
          intel ? as_intel_hex(content, at, layout) : as_s_records(content, at, layout);
      dir.write(folder + "/" + name, text);
    }
  }
};

struct input_kind {
  const char* name;
  std::vector<std::string> args;
};

// A kind shown as its command line.
void PrintTo(const input_kind& kind, std::ostream* out) {
  for (const std::string& word : kind.args) *out << word << ' ';
}

const input_kind input_kinds[] = {
    {"Image", {"ZKFILE.ABS"}},
    {"ImageAndLanes", {"ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"}},
    {"LanesAlone", {"ZKFILE.UPR", "ZKFILE.LWR"}},
    {"LanesTooLargeForTheChip", {"--chip", "27C64", "ZKFILE.ABS", "ZKFILE.UPR", "ZKFILE.LWR"}},
    {"AChipDiagnosed", {"ZKFILE.ABS", "--upper", "U.BIN", "--lower", "ZKFILE.LWR"}},
    {"OneChipTheOtherLane", {"ZKFILE.ABS", "--lower", "ZKFILE.UPR"}},
    {"LanesSwapped", {"--upper", "ZKFILE.LWR", "--lower", "ZKFILE.UPR"}},
    {"ReadsVotedOn",
     {"ZKFILE.ABS", "--upper", "ZKFILE.UPR", "--upper", "U.BIN", "--upper", "ZKFILE.UPR", "--lower",
      "ZKFILE.LWR"}},
    {"ReleasesAndTheirFolder",
     {"--upper", "U.BIN", "--lower", "ZKFILE.LWR", "--releases", "ZKFILE.ABS", "rel"}},
    {"OneChipAmongReleases", {"ZKFILE.LWR", "--releases", "rel/OLD.ABS", "rel/NEW.ABS"}},
    {"WhereInTheImage", {"ZKFILE.ABS", "-w", "loop+2", "-w", "206200", "-w", "80c"}},
    {"DiffOfImages", {"--diff", "rel/OLD.ABS", "ZKFILE.ABS"}},
    {"DiffOfLanesAndAnImage",
     {"--diff", "--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR", "rel/OLD.ABS"}},
};

class InfoTextInputKinds : public InfoTextInputs, public testing::WithParamInterface<input_kind> {};

// Every kind of input, each as Intel HEX and as S-records: the same
// verdict and the same facts as its bytes give in binary.
TEST_P(InfoTextInputKinds, AnswersAsItsBytes) {
  pack_release();
  text_layout wide;
  wide.line_bytes = 32;
  copy_as_text("ihex", true, {});
  copy_as_text("srec", false, wide);
  std::vector<std::string> with_json{"--json"};
  with_json.insert(with_json.end(), GetParam().args.begin(), GetParam().args.end());
  const tool_result binary = info(with_json);
  ASSERT_LT(binary.status, 2) << binary.err;
  for (const char* form : {"ihex", "srec"}) {
    const tool_result text = run_info_tool(dir / form, with_json);
    EXPECT_EQ(text.status, binary.status) << form << ": " << text.err;
    EXPECT_EQ(text.err, binary.err) << form;
    EXPECT_EQ(plain(json::parse(text.out)), plain(json::parse(binary.out))) << form;
  }
}

INSTANTIATE_TEST_SUITE_P(EachKind, InfoTextInputKinds, testing::ValuesIn(input_kinds),
                         [](const testing::TestParamInfo<input_kind>& kind) {
                           return std::string(kind.param.name);
                         });

// A text on a stream is read whole, past what --chip reads of a binary
// stream (one byte past the chips), and answers as the bytes do.
TEST_F(InfoTextInputs, ATextOnAStreamIsReadWhole) {
  pack_release();
  dir.write("ZK.hex", as_intel_hex(dir.read("ZKFILE.ABS"), 0x206000));
  ASSERT_GT(fs::file_size(dir / "ZK.hex"), 2 * 4096 + 1);
  const tool_result binary = run_info_tool_reading(dir.path(), {"--json", "--chip", "4K", "-"},
                                                   (dir / "ZKFILE.ABS").string());
  if (binary.status == -2) GTEST_SKIP() << "no standard input from a file here";
  const tool_result text =
      run_info_tool_reading(dir.path(), {"--json", "--chip", "4K", "-"}, (dir / "ZK.hex").string());
  EXPECT_EQ(text.status, binary.status) << text.err;
  EXPECT_EQ(plain(json::parse(text.out)), plain(json::parse(binary.out)));
}

// The summary says each input's format and where its bytes begin; the
// addresses no record gives read as erased and are said with their
// ranges, and a start record and an S-record header are shown.
TEST_F(InfoTextInputs, TheSummarySaysTheFormatTheGapsAndTheStart) {
  pack_release();
  const bytes image = dir.read("ZKFILE.ABS"), upper = dir.read("ZKFILE.UPR");
  text_layout skipping;
  skipping.skip_erased = true;
  skipping.start = 0x2061E8;
  dir.write("zk.hex", as_intel_hex(image, 0x206000, skipping));
  dir.write("u12.s", as_s_records(upper, 0, skipping));
  // The gaps: the lines of BLANK.BIN's FF bytes, 16 a line.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> image_gaps, upper_gaps;
  const auto gaps_of = [](const bytes& data, std::uint64_t at, auto& gaps) {
    for (std::size_t k = 0; k < data.size(); k += 16) {
      const std::size_t end = std::min(data.size(), k + 16);
      if (!std::all_of(data.begin() + static_cast<std::ptrdiff_t>(k),
                       data.begin() + static_cast<std::ptrdiff_t>(end),
                       [](unsigned char b) { return b == 0xFF; })) {
        continue;
      }
      if (!gaps.empty() && gaps.back().second + 1 == at + k) {
        gaps.back().second = at + end - 1;
      } else {
        gaps.push_back({at + k, at + end - 1});
      }
    }
  };
  gaps_of(image, 0x206000, image_gaps);
  gaps_of(upper, 0, upper_gaps);
  ASSERT_FALSE(image_gaps.empty());
  ASSERT_FALSE(upper_gaps.empty());

  const tool_result r = info({"zk.hex", "--upper", "u12.s", "--lower", "ZKFILE.LWR"});
  EXPECT_EQ(r.status, 0) << r.out;
  const auto range = [](const auto& gaps) {
    std::string text;
    for (const auto& [first, last] : gaps) {
      text += (text.empty() ? "" : ", ") + info_case::hex(first) + "-" + info_case::hex(last);
    }
    return text;
  };
  EXPECT_NE(r.out.find(console("start address  206000 (from the addresses of zk.hex)\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("zk.hex  Intel HEX, " + std::to_string(image.size()) +
                       " bytes from 206000  sum16 "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(console("  zk.hex: given by no record, read as ff: " + range(image_gaps) +
                               "\n  zk.hex: start record 2061e8\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(
      r.out.find("u12.s  S-records, " + std::to_string(upper.size()) + " bytes from 0  sum16 "),
      std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(console("  u12.s: given by no record, read as ff: " + range(upper_gaps) +
                               "\n  u12.s: start record 2061e8\n  u12.s: header TEST\n")),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ZKFILE.LWR  " + std::to_string(upper.size()) + " bytes  sum16"),
            std::string::npos)
      << r.out;

  const json j = info_json({"zk.hex", "--upper", "u12.s", "--lower", "ZKFILE.LWR"});
  EXPECT_EQ(j["start_from"], "file");
  EXPECT_EQ(j["start_file"], "zk.hex");
  EXPECT_EQ(j["inputs"][0]["format"], "intel-hex");
  EXPECT_EQ(j["inputs"][0]["from"], 0x206000);
  EXPECT_EQ(j["inputs"][0]["start_record"], (json{{"address", 0x2061E8}, {"segment", false}}));
  EXPECT_EQ(j["inputs"][0]["gaps"].size(), image_gaps.size());
  EXPECT_EQ(j["inputs"][0]["gaps"][0],
            (json{{"first", image_gaps[0].first}, {"last", image_gaps[0].second}}));
  EXPECT_EQ(j["inputs"][1]["format"], "s-records");
  EXPECT_EQ(j["inputs"][1]["header"], "TEST");
  EXPECT_EQ(j["inputs"][2]["format"], "binary");
  EXPECT_EQ(j["inputs"][2]["from"], nullptr);

  // The gaps read as the --fill byte: where the image holds FF, the chip's
  // gaps now differ from it.
  const json filled =
      info_json({"--fill", "00", "ZKFILE.ABS", "--upper", "u12.s", "--lower", "ZKFILE.LWR"});
  EXPECT_EQ(filled["inputs"][1]["gap_fill"], 0);
  EXPECT_EQ(filled["lanes"]["upper"]["first"], 2 * upper_gaps[0].first);
  EXPECT_FALSE(filled["faults"].empty());
}

// A text that does not parse is no answer: status 2, the file, the line and
// what is wrong, nothing on standard output; whatever part it plays.
TEST_F(InfoTextInputs, ATextThatDoesNotParseIsRefusedWithItsLine) {
  pack_release();
  std::string text = as_intel_hex(dir.read("ZKFILE.UPR"), 0);
  const std::size_t third = text.find('\n', text.find('\n', text.find('\n') + 1) + 1);
  text[third - 1] = text[third - 1] == '0' ? '1' : '0';  // line 3's checksum
  dir.write("bad.hex", text);
  // A line in place of the count that gives the image's first byte
  // another value.
  std::string two = as_s_records(dir.read("ZKFILE.ABS"), 0x206000);
  const std::size_t count = two.find("\nS5") + 1;
  two.replace(count, two.find('\n', count) + 1 - count, srec_line('3', 0x206000, 4, {0x00}));
  dir.write("two.s", two);
  const std::size_t lines = static_cast<std::size_t>(std::count(two.begin(), two.end(), '\n'));
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"ZKFILE.ABS", "--upper", "bad.hex", "--lower", "ZKFILE.LWR"},
       "bad.hex: Intel HEX, line 3: the checksum is "},
      {{"ZKFILE.ABS", "--upper", "ZKFILE.UPR", "--upper", "bad.hex", "--lower", "ZKFILE.LWR"},
       "bad.hex: Intel HEX, line 3: the checksum is "},
      {{"two.s"},
       "two.s: S-records, line " + std::to_string(lines - 1) +
           ": address 206000 is given 00 here, "
           "but 42 on line 2"},
      {{"--upper", "ZKFILE.UPR", "--lower", "ZKFILE.LWR", "--releases", "two.s"}, "two.s: "},
      {{"--diff", "ZKFILE.ABS", "two.s"}, "two.s: S-records, line "},
  };
  for (const auto& c : cases) {
    const tool_result r = info(c.args);
    EXPECT_EQ(r.status, 2) << c.said;
    EXPECT_EQ(r.out, "") << c.said;
    EXPECT_EQ(r.err.find("brenlo-info: " + c.said), 0U) << r.err;
  }
}

// The format is told by the bytes, never by the name: an image whose first
// record's name begins like an S-record is binary, said as a warning, and
// a text named .BIN is read as its records.
TEST_F(InfoTextInputs, TheFormatIsToldByTheBytesAlone) {
  file("S1BOOT.BIN", "boot");
  file("OTHER.BIN", "other");
  pack({"S1BOOT.BIN"});
  fs::rename(dir / "ZKFILE.ABS", dir / "S.ABS");
  pack({"OTHER.BIN"});
  const json s = info_json({"S.ABS"});
  EXPECT_TRUE(s["faults"].empty()) << s.dump();
  ASSERT_EQ(s["warnings"].size(), 1U) << s.dump();
  EXPECT_EQ(s["warnings"][0]["kind"], "read-as-binary");
  EXPECT_EQ(s["warnings"][0]["what"],
            "S.ABS begins like S-records but is read as binary: byte a of it (00, on line 1) is no "
            "text");
  EXPECT_EQ(s["records"][0]["name"], "S1BOOT.BIN");
  EXPECT_EQ(s["inputs"][0]["format"], "binary");
  // Its neighbour, whose name begins otherwise, warns of nothing.
  EXPECT_TRUE(info_json({"ZKFILE.ABS"})["warnings"].empty());
  dir.write("IMAGE.BIN", as_intel_hex(dir.read("ZKFILE.ABS"), 0x206000));
  const json text = info_json({"IMAGE.BIN"});
  EXPECT_EQ(text["inputs"][0]["format"], "intel-hex");
  EXPECT_EQ(text["records"][0]["name"], "OTHER.BIN");
}

// An image's text gives its device address, its lowest: no -a is needed;
// -a that says another is a fault, and the programs are checked against
// the address as they are against -a.
TEST_F(InfoTextInputs, TheLowestAddressIsTheImagesDeviceAddress) {
  fs::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
  pack({"-f", "400000", "BLINK.APL"});
  const bytes image = dir.read("ZKFLASH.ABS");
  dir.write("at400000.hex", as_intel_hex(image, 0x400000));
  dir.write("at206000.s", as_s_records(image, 0x206000));
  const struct {
    std::vector<std::string> args;
    int status;
    std::uint32_t start;
    std::vector<std::string> kinds;
  } cases[] = {
      {{"at400000.hex"}, 0, 0x400000, {}},
      {{"-a", "400000", "at400000.hex"}, 0, 0x400000, {}},
      {{"-a", "206000", "at400000.hex"}, 1, 0x206000, {"start-not-the-files", "text-base"}},
      {{"at206000.s"}, 1, 0x206000, {"text-base"}},
      {{"ZKFLASH.ABS"}, 0, 0x400000, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const tool_result r = info(args);
    EXPECT_EQ(r.status, c.status) << c.args.back() << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["start"], c.start) << c.args.back();
    std::vector<std::string> kinds;
    for (const json& f : j["faults"]) kinds.push_back(f["kind"]);
    EXPECT_EQ(kinds, c.kinds) << c.args.back();
  }
  const tool_result said = info({"-q", "-a", "206000", "at400000.hex"});
  EXPECT_NE(said.out.find(console(
                "0 (upper +0): -a puts the first record at 206000, but at400000.hex gives the "
                "image's bytes from 400000\n")),
            std::string::npos)
      << said.out;
}

}  // namespace
}  // namespace brenlo::test
