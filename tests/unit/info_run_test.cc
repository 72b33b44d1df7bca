// brenlo-info's run in-process: what it prints on either stream and the
// status it gives, for inputs a user meets.

#include <gtest/gtest.h>

#include <zlib.h>
#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/whole_output.h"
#include "report/finding_words.h"
#include "support/program_file.h"
#include "support/scratch_folder.h"
#include "support/tool_case.h"

namespace brenlo::info {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using test::bytes;
using test::concat;
using test::record;
using test::to_bytes;

struct answer {
  int status = -1;
  std::string out, err;
};

std::string contents(const fs::path& path) {
  std::string all;
  if (std::FILE* f = std::fopen(path.string().c_str(), "rb")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) all.append(chunk, n);
    std::fclose(f);
  }
  return all;
}

// The even and odd bytes of an image, each padded with FF to size bytes.
std::pair<bytes, bytes> lanes_of(const bytes& image, std::size_t size = 0) {
  bytes upper, lower;
  for (std::size_t k = 0; k < image.size(); ++k) (k % 2 == 0 ? upper : lower).push_back(image[k]);
  if (upper.size() < size) upper.resize(size, 0xFF);
  if (lower.size() < size) lower.resize(size, 0xFF);
  return {upper, lower};
}

class InfoRun : public testing::Test {
 protected:
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::string write(const std::string& name, const bytes& content) const {
    return dir.write(name, content).string();
  }

  // Runs with the streams as files of the case's folder; out_stream, when
  // given, takes the place of standard output.
  answer run(const std::vector<std::string>& args, std::FILE* out_stream = nullptr) const {
    std::vector<const char*> argv{"brenlo-info"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::FILE* out = out_stream != nullptr ? out_stream : std::fopen(path("out.txt").c_str(), "wb");
    std::FILE* err = std::fopen(path("err.txt").c_str(), "wb");
    answer a;
    a.status = info_main(static_cast<int>(argv.size()), argv.data(), out, err);
    if (out_stream == nullptr) std::fclose(out);
    std::fclose(err);
    if (out_stream == nullptr) a.out = contents(dir / "out.txt");
    a.err = contents(dir / "err.txt");
    return a;
  }

  json run_json(std::vector<std::string> args) const {
    args.insert(args.begin(), "--json");
    return json::parse(run(args).out);
  }

  test::scratch_folder dir;
};

TEST_F(InfoRun, InputsThatCannotBeReadGetNoListing) {
  dir.make_folder("folder.ABS");
  const std::string image = write("A.ABS", record("a", 1, to_bytes("ab")));
  const std::string folder = path("folder.ABS");
  const std::string missing = path("missing.ABS");
  // The reason is the system's own text, which differs between systems:
  // that one is given in parentheses is what counts.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{folder}, "brenlo-info: " + folder + ": cannot read it ("},
      {{"--json", folder}, "brenlo-info: " + folder + ": cannot read it ("},
      {{missing}, "brenlo-info: " + missing + ": cannot read it ("},
      {{image, "--upper", folder, "--lower", image},
       "brenlo-info: " + folder + ": cannot read it ("},
      {{image, "--against", missing}, "brenlo-info: " + missing + ": cannot read it ("},
      {{image, "--against", path("*.xyz")},
       "brenlo-info: " + path("*.xyz") + ": no file matches it\n"},
  };
  for (const auto& c : cases) {
    const answer a = run(c.args);
    EXPECT_EQ(a.status, 2) << c.args[0];
    EXPECT_EQ(a.out, "") << c.args[0];
    if (c.err.back() == '(') {
      EXPECT_EQ(a.err.substr(0, c.err.size()), c.err) << c.args[0];
      EXPECT_GT(a.err.size(), c.err.size() + 3) << a.err;
      EXPECT_EQ(a.err.substr(a.err.size() - 2), ")\n") << a.err;
    } else {
      EXPECT_EQ(a.err, c.err) << c.args[0];
    }
  }
}

// A listing that is not brenlo's is named with the line of the file where
// it stops being one (a name's line feed begins a line of the file).
TEST_F(InfoRun, ListingErrorsNameTheLineOfTheFile) {
  const std::string image = write("P.ABS", record("P.APL", 1, test::converted_program(0x206044)));
  const std::string title = "\tSymbol       Typ      Wert    \r\n\r\n";
  const struct {
    std::string listing;
    std::string error;
  } cases[] = {
      {"d1 = 808\n" + std::string(100000, 'x'), "line 1: not the title line of a symbol listing"},
      {"\tSymbol       Typ      Wert    \r\nx\r\n", "line 2: not a line of a symbol listing"},
      {title + "\tgo           TEXT       206044 a200\r\n\tgo  x",
       "line 4: a line that does not end in CR LF"},
      {title +
           "\tg\r\no          TEXT       206044 a200\r\n\tgo           DATA       206044 a200\r\n",
       "line 5: the section word does not fit the type"},
  };
  for (const auto& c : cases) {
    write("P.SYM", to_bytes(c.listing));
    const answer a = run({"-q", image, "-w", "206044"});
    EXPECT_EQ(a.status, 2);
    EXPECT_EQ(a.err, "brenlo-info: " + path("P.SYM") +
                         ": not a symbol listing of brenlo's: " + c.error + "\n");
  }
}

TEST_F(InfoRun, UsageErrorsSayWhatIsWrongAndHowToUse) {
  const std::string image = write("A.ABS", record("a", 1, to_bytes("ab")));
  const struct {
    std::vector<std::string> args;
    const char* first_line;
  } cases[] = {
      {{"-a", "zz", image},
       "brenlo-info: -a zz: a hex number from 0 to ffffffff, with or without 0x"},
      {{"-a", "100000000", image}, "brenlo-info: -a 100000000: a hex number"},
      {{"-a", "-1", image}, "brenlo-info: -a -1: a hex number"},
      {{"-a", "0x", image}, "brenlo-info: -a 0x: a hex number"},
      {{"--force", image}, "brenlo-info: --force needs -x DIR"},
      {{"--chip", "27C011", image}, "brenlo-info: --chip 27C011: a size in bytes"},
      {{path("B.UPR")}, "brenlo-info: give an image, its two lanes"},
      {{image, image}, "brenlo-info: give an image, its two lanes"},
      {{}, "brenlo-info: give an image, its two lanes"},
      {{"--bogus", image}, "brenlo-info: "},
      // An output that names no file, as an empty path names none.
      {{"--svg", "", image}, "brenlo-info: : an output is a file: the path names none"},
      // A rule of an option holds beside --diff and --make-pattern too.
      {{"--diff", image, image, "--disassemble", "3"}, "brenlo-info: --disassemble shows"},
      {{"--make-pattern", path("p"), "--chip", "1K", "--force"},
       "brenlo-info: --force needs -x DIR"},
      // A misspelt option is said, not what its absence leaves wrong.
      {{"--extrct", path("out"), "--force", image},
       "brenlo-info: The following argument was not expected: --extrct"},
      {{"--help", "--bogus"}, "brenlo-info: The following argument was not expected: --bogus"},
  };
  for (const auto& c : cases) {
    const answer a = run(c.args);
    EXPECT_EQ(a.status, 2) << c.first_line;
    EXPECT_EQ(a.out, "") << c.first_line;
    EXPECT_EQ(a.err.rfind(c.first_line, 0), 0u) << a.err;
    EXPECT_NE(a.err.find("\nusage: brenlo-info "), std::string::npos) << a.err;
  }
  EXPECT_FALSE(dir.exists("p"));
  const answer help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Asked for, the help comes before any check of the values.
  const answer help_first = run({"--help", "-a", "zz", image});
  EXPECT_EQ(help_first.status, 0);
  EXPECT_EQ(help_first.out, help.out);
  for (const char* shown : {"  -a, --address HEX", "--chip SIZE", "-x, --extract DIR", "FILE...",
                            "--upper FILE", "Example: brenlo-info"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(help.out.find("REQUIRED"), std::string::npos);
  // Every line fits the 80 columns of a console.
  for (std::size_t at = 0, end = 0; at < help.out.size(); at = end + 1) {
    end = help.out.find('\n', at);
    if (end == std::string::npos) end = help.out.size();
    EXPECT_LT(end - at, 80u) << help.out.substr(at, end - at);
  }
}

// --make-pattern takes --chip, --json and -q: any option of another mode
// beside it is refused, naming it, before the folder is made; one that
// needs an option it refuses is refused by that need.
TEST_F(InfoRun, MakePatternRefusesWhatItWouldPassBy) {
  const std::string image = write("A.ABS", record("a", 1, to_bytes("ab")));
  const std::string folder = path("pat");
  const struct {
    std::vector<std::string> args;
    std::string first_line;
  } refused[] = {
      {{"-x", path("out")}, "brenlo-info: --extract does not apply to --make-pattern DIR\n"},
      {{"-w", "206000"}, "brenlo-info: --where does not apply to --make-pattern DIR\n"},
      {{"-w", "loop"}, "brenlo-info: --where does not apply to --make-pattern DIR\n"},
      {{"--where-in", image}, "brenlo-info: --where-in does not apply to --make-pattern DIR\n"},
      {{"--svg", path("p.svg")}, "brenlo-info: --svg does not apply to --make-pattern DIR\n"},
      {{"--export", "ihex", path("p.hex")},
       "brenlo-info: --export does not apply to --make-pattern DIR\n"},
      {{"--against", image}, "brenlo-info: --against does not apply to --make-pattern DIR\n"},
      {{"--releases", image}, "brenlo-info: --releases does not apply to --make-pattern DIR\n"},
      {{"--symbols", image}, "brenlo-info: --symbols does not apply to --make-pattern DIR\n"},
      {{"--fill", "00"}, "brenlo-info: --fill does not apply to --make-pattern DIR\n"},
      {{"-a", "0"}, "brenlo-info: --address does not apply to --make-pattern DIR\n"},
      {{"--address=0"}, "brenlo-info: --address does not apply to --make-pattern DIR\n"},
      // What needs an option is refused by its need.
      {{"--force"}, "brenlo-info: --force needs -x DIR\n"},
      {{"--lanes"}, "brenlo-info: --lanes needs --export\n"},
      {{"--disassemble", "2"}, "brenlo-info: --disassemble shows the instructions"},
      // The inputs, as before.
      {{image}, "brenlo-info: --make-pattern DIR writes the test pattern for a part"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args{"--chip", "1K", "--make-pattern", folder};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const answer a = run(args);
    EXPECT_EQ(a.status, 2) << c.first_line;
    EXPECT_EQ(a.out, "") << c.first_line;
    EXPECT_EQ(a.err.rfind(c.first_line, 0), 0u) << a.err;
    EXPECT_NE(a.err.find("\nusage: brenlo-info "), std::string::npos) << a.err;
    EXPECT_FALSE(dir.exists("pat")) << c.first_line;
  }
  // What it takes, it takes.
  for (const std::vector<std::string>& taken :
       std::vector<std::vector<std::string>>{{}, {"--json"}, {"-q"}}) {
    std::vector<std::string> args{"--chip", "1K", "--make-pattern", folder};
    args.insert(args.end(), taken.begin(), taken.end());
    const answer a = run(args);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.err, "");
    EXPECT_TRUE(dir.exists("pat/PATTERN.ABS"));
  }
}

// A value left out takes the next option for it: refused, naming both,
// however the value is written, before anything is read or written.
TEST_F(InfoRun, AnOptionInPlaceOfAValueIsRefusedNamingBoth) {
  write("A.ABS", record("a", 1, to_bytes("ab")));
  write("a", to_bytes("ab"));
  const test::in_folder here(dir.path());
  run({"--version"});  // makes the streams' files
  const std::ptrdiff_t entries = dir.entry_count();
  const struct {
    std::vector<std::string> args;
    const char* option;  // whose value is missing
    const char* word;    // the option in its place
  } refused[] = {
      {{"A.ABS", "--svg", "--json"}, "--svg", "--json"},
      {{"A.ABS", "--svg=--json"}, "--svg", "--json"},
      {{"--make-pattern", "--chip", "27C256", "pat"}, "--make-pattern", "--chip"},
      {{"--make-pattern", "--chip=27C256", "pat"}, "--make-pattern", "--chip=27C256"},
      {{"A.ABS", "-x", "-q"}, "--extract", "-q"},
      {{"A.ABS", "-x--json"}, "--extract", "--json"},
      {{"A.ABS", "--extract", "--force"}, "--extract", "--force"},
      {{"A.ABS", "-a", "--json"}, "--address", "--json"},
      {{"A.ABS", "--address", "-q"}, "--address", "-q"},
      {{"A.ABS", "-a-q"}, "--address", "-q"},
      {{"A.ABS", "-w", "-a"}, "--where", "-a"},
      {{"A.ABS", "--where", "-a206000"}, "--where", "-a206000"},
      {{"A.ABS", "--chip", "--fill", "00"}, "--chip", "--fill"},
      {{"A.ABS", "--fill", "-h"}, "--fill", "-h"},
      {{"A.ABS", "--upper", "--lower", "a"}, "--upper", "--lower"},
      {{"A.ABS", "--lower", "--help"}, "--lower", "--help"},
      {{"A.ABS", "--where-in", "--symbols", "."}, "--where-in", "--symbols"},
      {{"A.ABS", "-w", "3", "--symbols", "--where=3"}, "--symbols", "--where=3"},
      {{"A.ABS", "--against", "--releases", "a"}, "--against", "--releases"},
      {{"a.UPR", "--releases", "--version"}, "--releases", "--version"},
      {{"A.ABS", "--export", "--lanes", "o.hex"}, "--export", "--lanes"},
      {{"A.ABS", "-w", "3", "--disassemble", "-w"}, "--disassemble", "-w"},
      {{"--diff", "--upper", "--lower", "a", "A.ABS"}, "--upper", "--lower"},
  };
  for (const auto& c : refused) {
    const answer a = run(c.args);
    const std::string line = std::string("brenlo-info: ") + c.option +
                             ": its value is missing: " + c.word + " is an option\n";
    EXPECT_EQ(a.status, 2) << line;
    EXPECT_EQ(a.out, "") << line;
    EXPECT_EQ(a.err.substr(0, line.size()), line) << a.err;
    EXPECT_EQ(a.err.find("usage: brenlo-info "), line.size()) << a.err;
  }
  EXPECT_EQ(dir.entry_count(), entries);
  // A word that begins with - but is no option is a value, as a path to a
  // file named like an option is; an option behind the words of --against
  // is an option.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* said;  // the start of standard error, else of standard output
    const char* made;  // the file or folder the run writes
  } kept[] = {
      {{"A.ABS", "-a", "-1"}, 2, "brenlo-info: -a -1: a hex number", nullptr},
      {{"A.ABS", "-w", "-1"}, 2, "brenlo-info: --where -1: no program's listing", nullptr},
      {{"A.ABS", "-w", "3", "--disassemble", "-5"},
       2,
       "brenlo-info: --disassemble -5: give",
       nullptr},
      {{"-q", "A.ABS", "--svg", "-z.svg"}, 0, "", "-z.svg"},
      {{"-q", "A.ABS", "--svg", "./--json"}, 0, "", "--json"},
      {{"-q", "A.ABS", "-x", "./-q"}, 0, "", "-q/a"},
      {{"A.ABS", "--against", "a", "--json"}, 0, "{", nullptr},
  };
  for (const auto& c : kept) {
    const answer a = run(c.args);
    EXPECT_EQ(a.status, c.status) << c.said << a.err;
    const std::string& said = c.status == 2 ? a.err : a.out;
    EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    if (c.made != nullptr) {
      EXPECT_TRUE(dir.exists(c.made)) << c.made;
    }
  }
}

TEST_F(InfoRun, AddressesAreTakenAsWritten) {
  const std::string image = write("A.ABS", record("a", 1, to_bytes("ab")));
  for (const auto& [text, value] : {std::pair<const char*, std::uint32_t>{"ffff0d00", 0xFFFF0D00},
                                    {"0x400000", 0x400000},
                                    {"0XfFfFfFfF", 0xFFFFFFFF},
                                    {"0", 0}}) {
    const json j = run_json({"-a", text, image});
    EXPECT_EQ(j["start"], value) << text;
    EXPECT_EQ(j["start_from"], "given") << text;
  }
}

// An image near the top of the address space wraps round to 0, in the
// listing and in --where alike.
TEST_F(InfoRun, AddressesWrapTheSameWayInTheListingAndWhere) {
  const std::string image =
      write("A.ABS", concat({record("a", 1, to_bytes("ab")), record("b", 1, to_bytes("cd"))}));
  const json j = run_json({"-a", "fffffff0", image, "-w", "14", "-w", "fffffff4"});
  EXPECT_EQ(j["records"][1]["address"], 0x12);
  ASSERT_EQ(j["where"][0]["places"].size(), 1u);
  EXPECT_EQ(j["where"][0]["places"][0]["record"], "b");
  EXPECT_EQ(j["where"][0]["places"][0]["part"], "header");
  EXPECT_EQ(j["where"][0]["places"][0]["image_offset"], 0x24);
  EXPECT_EQ(j["where"][1]["places"][0]["record"], "a");
  EXPECT_EQ(j["where"][1]["places"][0]["offset"], 4);
}

// The listings are found once for the run: one that is not brenlo's is
// said once, and the programs before it keep theirs in every answer, an
// address asked beside a symbol too, and in the ELF file.
TEST_F(InfoRun, AListingNotBrenlosIsSaidOnceAndTheListingsBeforeItStand) {
  const bytes program_a = record("A.APL", 1, test::converted_program(0x206044));
  // B's text behind A's 74 bytes, its record header and its program header.
  const bytes program_b = record("B.APL", 1, test::converted_program(0x206000 + 74 + 32 + 36));
  const std::string image = write("I.ABS", concat({program_a, program_b}));
  write("A.SYM", to_bytes("\tSymbol       Typ      Wert    \r\n\r\n"
                          "\tgo           TEXT       206044 a200\r\n"));
  write("B.SYM", to_bytes("not a listing\r\n"));
  const std::string fault = "brenlo-info: " + path("B.SYM") + ": not a symbol listing of brenlo's";
  const struct {
    std::vector<std::string> args;
    std::size_t at;  // the answer of 206044
  } cases[] = {
      {{image, "-w", "206044"}, 0},
      {{image, "-w", "go", "-w", "206044"}, 1},
      {{image, "-w", "206044", "--export", "elf", path("I.elf")}, 0},
      {{image, "-w", "go", "-w", "206044", "--disassemble", "1"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const answer a = run(args);
    EXPECT_EQ(a.status, 2) << c.args[2];
    EXPECT_EQ(a.err.find(fault), 0u) << a.err;
    EXPECT_EQ(a.err.find(fault, 1), std::string::npos) << a.err;
    const json j = json::parse(a.out);
    const json& places = j["where"][c.at]["places"];
    ASSERT_EQ(places.size(), 1u) << c.args[2];
    ASSERT_TRUE(places[0]["symbol"].is_object()) << c.args[2] << places;
    EXPECT_EQ(places[0]["symbol"]["name"], "go") << c.args[2];
  }
  // The ELF file holds A's symbol, B's listing being none.
  EXPECT_NE(contents(dir / "I.elf").find(std::string("go") + '\0'), std::string::npos);
}

// Swapped lanes of an image of many records: the report names the first
// 10,000 records hit and counts the rest.
TEST_F(InfoRun, RecordsHitAreNamedUpToALimitAndCounted) {
  bytes image;
  for (int i = 0; i < 10003; ++i) {
    const bytes r = record("r", 1, {});
    image.insert(image.end(), r.begin(), r.end());
  }
  const auto [upper, lower] = lanes_of(image);
  const std::string path = write("I.ABS", image);
  const json j =
      run_json({path, "--upper", write("l.bin", lower), "--lower", write("u.bin", upper)});
  EXPECT_EQ(j["lanes"]["upper"]["records"].size(), 10000u);
  EXPECT_EQ(j["lanes"]["upper"]["records_more"], 3);
  EXPECT_EQ(j["lanes"]["upper"]["cause"]["kind"], "swapped");
}

TEST_F(InfoRun, BlankChipsAndEmptyImagesAreNoImage) {
  const bytes blank(4096, 0xFF);
  const auto [upper, lower] = lanes_of(blank);
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"an empty file", {write("EMPTY.ABS", {})}},
      {"an erased image", {write("BLANK.ABS", blank)}},
      {"blank lanes", {write("B.UPR", upper), write("B.LWR", lower)}},
  };
  for (const auto& c : cases) {
    const answer a = run(c.args);
    EXPECT_EQ(a.status, 1) << c.what;
    EXPECT_NE(
        a.out.find("\n0 (upper +0): no records: the image is empty, or the chips are blank\n"),
        std::string::npos)
        << c.what << ": " << a.out;
  }
}

TEST_F(InfoRun, StartAddressComesFromTheFirstProgram) {
  const bytes plain = record("a.bin", 1, to_bytes("abcd"));  // 36 bytes
  const bytes flash =
      concat({plain, record("P.APL", 1, test::converted_program(0x400000 + 36 + 68))});
  const bytes other =
      concat({flash, record("Q.APL", 1, test::converted_program(0x500000 + 110 + 68))});
  const std::string flash_image = write("FLASH.ABS", flash);

  const json j = run_json({flash_image});
  EXPECT_EQ(j["start"], 0x400000);
  EXPECT_EQ(j["start_from"], "program");
  EXPECT_EQ(j["start_program"], "P.APL");
  EXPECT_EQ(j["records"][0]["address"], 0x400000);
  EXPECT_EQ(j["records"][1]["address"], 0x400000 + 36);
  EXPECT_EQ(j["end"], 0x400000 + 110);
  EXPECT_TRUE(j["faults"].empty()) << j["faults"];
  const answer text = run({flash_image});
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.out.find("           0         400000  "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("start address  400000 (from the text base of P.APL)\n"),
            std::string::npos);

  const answer disagree = run({"-q", write("OTHER.ABS", other)});
  EXPECT_EQ(disagree.status, 1);
  EXPECT_EQ(disagree.out,
            "6e (upper +37): converted program: text base 5000b2 puts the start address at "
            "500000, but P.APL put it at 400000\n");

  // One damaged text base among healthy programs is the fault, whether
  // the headers are scanned ahead (a file) or the programs met decide (a
  // stream).
  const bytes damaged = concat({record("P.APL", 1, test::converted_program(0x500000 + 68)),
                                record("Q.APL", 1, test::converted_program(0x400000 + 74 + 68)),
                                record("R.APL", 1, test::converted_program(0x400000 + 148 + 68))});
  const std::string damaged_image = write("DAMAGED.ABS", damaged);
  const std::string blamed =
      "0 (upper +0): converted program: text base 500044 puts the start address at 500000, but 2 "
      "of the 3 programs put it at 400000, the first Q.APL\n";
  EXPECT_EQ(run({"-q", damaged_image}).out, blamed);
  ASSERT_NE(std::freopen(damaged_image.c_str(), "rb", stdin), nullptr);
  EXPECT_EQ(run({"-q", "-"}).out, blamed);
  const json majority = run_json({damaged_image});
  EXPECT_EQ(majority["start"], 0x400000);
  EXPECT_EQ(majority["start_program"], "Q.APL");
  EXPECT_EQ(majority["faults"].size(), 1u);

  const json assumed = run_json({write("PLAIN.ABS", plain)});
  EXPECT_EQ(assumed["start"], 0x206000);
  EXPECT_EQ(assumed["start_from"], "assumed");
  EXPECT_TRUE(assumed["start_program"].is_null());
  EXPECT_NE(run({path("PLAIN.ABS")})
                .out.find("start address  206000 (assumed: no converted program, no -a)\n"),
            std::string::npos);
}

TEST_F(InfoRun, RecordsPastTheAddressSpaceAreSaidOnce) {
  const std::string image =
      write("A.ABS", concat({record("a", 1, to_bytes("ab")), record("b", 1, to_bytes("cd")),
                             record("c", 1, to_bytes("ef"))}));
  const answer a = run({"-a", "ffffd0", image});
  EXPECT_EQ(a.status, 0);
  EXPECT_NE(
      a.out.find("\n22 (upper +11): warning: record at fffff2 reaches past ffffff, the end of the "
                 "68000's address space (2 records do)\n"),
      std::string::npos)
      << a.out;
  EXPECT_EQ(a.out.find("warning", a.out.find("warning") + 1), std::string::npos) << a.out;
}

// With --chip, each chip's checksums as a programmer shows them once its
// lane is loaded into an erased buffer of the chip's size.
TEST_F(InfoRun, ChipsChecksumsAreThoseOfTheLaneFilledWithFF) {
  const bytes image = concat({record("a", 1, bytes(2016, 7)), record("b", 1, to_bytes("xyz"))});
  const auto [upper, lower] = lanes_of(image);
  static constexpr std::size_t chip = 65536;
  const auto expected = [](bytes lane) {
    lane.resize(chip, 0xFF);
    std::uint32_t sum = 0;
    for (const unsigned char b : lane) sum += b;
    const auto crc = static_cast<std::uint32_t>(
        ::crc32(::crc32(0L, Z_NULL, 0), lane.data(), static_cast<uInt>(lane.size())));
    return json{{"size", chip}, {"sum16", sum & 0xFFFF}, {"sum32", sum}, {"crc32", crc}};
  };
  const std::string image_path = write("A.ABS", image);
  const std::string upper_path = write("A.UPR", upper);
  const std::string lower_path = write("A.LWR", lower);
  for (const std::vector<std::string>& inputs :
       {std::vector<std::string>{image_path}, std::vector<std::string>{upper_path, lower_path},
        std::vector<std::string>{image_path, upper_path, lower_path}}) {
    std::vector<std::string> args{"--chip", "64K"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const json j = run_json(args);
    EXPECT_EQ(j["chips"]["upper"], expected(upper)) << inputs.size();
    EXPECT_EQ(j["chips"]["lower"], expected(lower)) << inputs.size();
  }
  // Without --chip there is no part to fill.
  EXPECT_FALSE(run_json({image_path}).contains("chips"));
}

TEST_F(InfoRun, LanesMustFitTheChipAndBeNoLongerThanIt) {
  const bytes image = record("a", 1, bytes(2016, 7));  // 1,024 bytes a lane
  const auto [upper, lower] = lanes_of(image, 131072);
  const std::string image_path = write("A.ABS", image);
  const std::string upper_path = write("even.bin", upper);
  const std::string lower_path = write("odd.bin", lower);
  const answer a =
      run({"-q", "--chip", "27C512", image_path, "--upper", upper_path, "--lower", lower_path});
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.out, "20000 (upper +10000): " + upper_path +
                       " holds 131072 bytes; the chip holds 65536: the wrong part given, or read "
                       "with the wrong size\n"
                       "20000 (upper +10000): " +
                       lower_path +
                       " holds 131072 bytes; the chip holds 65536: the wrong part given, or read "
                       "with the wrong size\n");
  EXPECT_EQ(
      run({"-q", "--chip", "27C010", image_path, "--upper", upper_path, "--lower", lower_path})
          .status,
      0);
  const answer over = run({"--chip", "1000", image_path});
  EXPECT_EQ(over.status, 1);
  EXPECT_NE(over.out.find("chip           1000 bytes each: 1024 used, 24 too many\n"),
            std::string::npos)
      << over.out;
}

TEST_F(InfoRun, JsonIsWholeWhateverTheBytes) {
  // Latin-1 bytes that are no UTF-8, in a name and in a fault that names it.
  const std::string image = write("A.ABS", record("\xE9t\xFF.bin", 1, to_bytes("ab")));
  const std::string source = write("source.bin", to_bytes("xy"));
  const answer a = run({"--json", image, "--against", source});
  EXPECT_EQ(a.status, 1);
  json j;
  ASSERT_NO_THROW(j = json::parse(a.out)) << a.out;
  EXPECT_EQ(j["records"][0]["name"], "\xC3\xA9t\xC3\xBF.bin");
  EXPECT_EQ(j["faults"][0]["what"],
            "record \xC3\xA9t\xC3\xBF.bin: none of the given files accounts for it");
  EXPECT_TRUE(j["unreadable"].empty());
}

// Each fault and warning of the JSON document names what it is by its
// code, whatever its words say: damage the walk went on behind has the
// code of the damage, as damage it ended at has.
TEST_F(InfoRun, EachFaultNamesWhatItIsByItsCode) {
  const bytes plain = record("a.bin", 1, to_bytes("abc"));
  bytes cut = record("c.bin", 1, to_bytes("abcdef"));
  cut.resize(cut.size() - 2);
  const bytes junk = {0, 0};
  const bytes zeros(40, 0);
  bytes not_erased(40, 0xFF);
  not_erased.push_back(0);
  bytes too_large = record("big.bin", 1, {});
  too_large[24] = 0x7F;  // the size field
  bytes data_elsewhere = test::converted_program(0x206044);
  test::put_be32(data_elsewhere, 28, 0x900);  // the data base
  bytes bss_elsewhere = test::converted_program(0x206044);
  test::put_be32(bss_elsewhere, 32, 0x900);  // the bss base
  const struct {
    const char* what;
    bytes image;
    std::vector<std::string> args;
    std::vector<std::string> faults, warnings;
  } cases[] = {
      {"sound", plain, {}, {}, {}},
      {"damage, a record behind it", concat({junk, plain}), {}, {"no-tag"}, {}},
      {"damage, none behind it", concat({plain, zeros}), {}, {"no-tag"}, {}},
      {"a header cut short", concat({plain, junk}), {}, {"header-cut"}, {}},
      {"a size too large", concat({too_large, plain}), {}, {"size-too-large"}, {}},
      {"not erased behind the records", concat({plain, not_erased}), {}, {"tail-not-erased"}, {}},
      {"not erased before any record", not_erased, {}, {"not-erased-no-record"}, {}},
      {"a name of 20 letters, a file that begins as a program does",
       record("AAAAAAAAAAAAAAAA.APL", 1, {0x60, 0x1B}),
       {},
       {"name-without-nul"},
       {"not-a-program"}},
      {"a file that begins as a program, its data elsewhere",
       record("P.APL", 1, data_elsewhere),
       {},
       {},
       {"not-a-program"}},
      {"erased bytes before a record", concat({bytes(40, 0xFF), plain}), {}, {"erased-gap"}, {}},
      {"a bss base not behind the data", record("P.APL", 1, bss_elsewhere), {}, {"bss-base"}, {}},
      {"an empty name", concat({plain, record("", 1, {})}), {}, {"empty-name"}, {}},
      {"a body cut short", concat({plain, cut}), {}, {"body-cut"}, {}},
      {"an odd text base",
       record("P.APL", 1, test::converted_program(0x206045)),
       {},
       {},
       {"odd-text-base"}},
      {"a program made for another start",
       record("P.APL", 1, test::converted_program(0x206044)),
       {"-a", "400000"},
       {"text-base"},
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back(write("A.ABS", c.image));
    const json j = run_json(args);
    std::vector<std::string> faults, warnings;
    for (const json& f : j["faults"]) faults.push_back(f["kind"]);
    for (const json& w : j["warnings"]) warnings.push_back(w["kind"]);
    EXPECT_EQ(faults, c.faults) << c.what << j["faults"];
    EXPECT_EQ(warnings, c.warnings) << c.what << j["warnings"];
  }
}

// The manual lists every code a fault or warning can carry, so that a
// script's author finds the one to test for.
TEST(FindingCodes, TheManualListsEveryCode) {
  std::FILE* f = std::fopen(BRENLO_MANUAL, "rb");
  ASSERT_NE(f, nullptr) << BRENLO_MANUAL;
  std::string manual;
  for (int c; (c = std::fgetc(f)) != EOF;) manual += static_cast<char>(c);
  std::fclose(f);
  const std::size_t list = manual.find("A fault's or warning's \"kind\" says what it is");
  ASSERT_NE(list, std::string::npos);
  const std::size_t end = manual.find("\n.SH", list);
  for (unsigned k = 0; k <= static_cast<unsigned>(last_finding_code); ++k) {
    const std::string name = std::string("\"") + finding_name(static_cast<finding_code>(k)) + "\"";
    const std::size_t at = manual.find(name, list);
    EXPECT_TRUE(at != std::string::npos && at < end) << name;
  }
}

TEST_F(InfoRun, StandardOutputThatCannotBeWrittenIsTrouble) {
  const std::string image = write("A.ABS", record("a", 1, to_bytes("ab")));
  // A stream open for reading only: every write to it fails.
  std::FILE* read_only = std::fopen(image.c_str(), "rb");
  ASSERT_NE(read_only, nullptr);
  const answer a = run({"--json", image}, read_only);
  std::fclose(read_only);
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.err, "brenlo-info: standard output: cannot write it (Bad file descriptor)\n");
}

// A write cut short by the file-size limit says so, whichever output it
// is: the files of the export and the pattern left as they were, what -x
// wrote removed again.
TEST_F(InfoRun, AWriteCutShortByTheFileSizeLimitSaysWhy) {
#ifndef _WIN32
  const std::string image = write("A.ABS", record("big.bin", 1, bytes(200000, 0x5A)));
  constexpr rlim_t most = 65536;
  const struct {
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {{"-q", image, "--export", "elf", path("a.elf")}, path("a.elf")},
      {{"-q", image, "--export", "ihex", path("a.hex")}, path("a.hex")},
      {{"-q", image, "-x", path("out")}, (fs::path(path("out")) / "big.bin").string()},
      {{"--chip", "27C010", "--make-pattern", path("pat")}, path("pat") + "/PATTERN.ABS"},
  };
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit unlimited = limit;
  limit.rlim_cur = most;
  // Ignored, the signal lets the write come back cut short.
  const auto handler = std::signal(SIGXFSZ, SIG_IGN);
  for (const auto& c : cases) {
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const answer a = run(c.args);
    setrlimit(RLIMIT_FSIZE, &unlimited);
    EXPECT_EQ(a.status, 2) << c.path;
    EXPECT_EQ(a.err, "brenlo-info: " + c.path + ": cannot write it (File too large)\n");
    EXPECT_FALSE(fs::exists(c.path)) << c.path;
  }
  // Where a short write sets no errno, the limit reached is the reason.
  std::FILE* full = std::fopen(path("full").c_str(), "wb");
  ASSERT_NE(full, nullptr);
  std::fwrite(bytes(most, 0).data(), 1, most, full);
  std::fflush(full);
  std::FILE* empty = std::fopen(path("empty").c_str(), "wb");
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  errno = 0;
  EXPECT_EQ(write_error(full), EFBIG);
  errno = 0;
  EXPECT_EQ(write_error(empty), ENOSPC);
  std::fclose(full);
  std::fclose(empty);
  setrlimit(RLIMIT_FSIZE, &unlimited);
  std::signal(SIGXFSZ, handler);
  // Nothing but the image, the streams' files and those two is left.
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) left.push_back(entry.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"A.ABS", "empty", "err.txt", "full", "out.txt"}));
#else
  GTEST_SKIP() << "no file-size limit here";
#endif
}

TEST_F(InfoRun, LanesByAnyNameAndTheImageFromStandardInput) {
  const bytes image = concat({record("a", 1, to_bytes("abc")), record("b", 1, to_bytes("de"))});
  const auto [upper, lower] = lanes_of(image, 100);
  const std::string image_path = write("A.ABS", image);
  const std::string upper_path = write("U12.BIN", upper);
  const std::string lower_path = write("U13.BIN", lower);
  EXPECT_EQ(run({"-q", image_path, "--upper", upper_path, "--lower", lower_path}).status, 0);
  EXPECT_EQ(run({"-q", "--upper", upper_path, "--lower", lower_path}).status, 0);
  // Swapped: the lanes differ from the image; -q keeps the cause, once.
  EXPECT_EQ(run({"-q", image_path, "--upper", lower_path, "--lower", upper_path}).out,
            "0 (upper +0): the lanes differ from the image\n" + lower_path +
                ": cause: the chips are swapped: " + lower_path + " holds the odd bytes, " +
                upper_path + " the even bytes\n");

  ASSERT_NE(std::freopen(image_path.c_str(), "rb", stdin), nullptr);
  const json j = run_json({"-", "--upper", upper_path, "--lower", lower_path});
  EXPECT_EQ(j["records"].size(), 2u);
  EXPECT_EQ(j["inputs"][0]["file"], "-");
  EXPECT_EQ(j["inputs"][0]["bytes"], image.size());
  EXPECT_TRUE(j["faults"].empty()) << j["faults"];
}

// An image from a stream is read whole, as a file is: its start is that of
// its programs wherever they lie, past its first MiB too.
TEST_F(InfoRun, AStreamTakesItsStartAsAFileDoes) {
  const bytes big = record("big.bin", 1, bytes(262144, 7));      // 262,176 bytes
  const auto four = static_cast<std::uint32_t>(4 * big.size());  // 1,048,704: past 1 MiB
  struct stream_case {
    const char* what;
    bytes image;
    std::uint32_t start;
    const char* start_from;
  };
  const stream_case cases[] = {
      {"a program within the first MiB",
       concat({big, big, record("P.APL", 1, test::converted_program(0x400000 + 2 * 262176 + 68))}),
       0x400000, "program"},
      {"a program behind it",
       concat(
           {big, big, big, big, record("P.APL", 1, test::converted_program(0x400000 + four + 68))}),
       0x400000, "program"},
      {"no program", concat({big, big, big, big, big}), 0x206000, "assumed"},
  };
  for (const stream_case& c : cases) {
    const std::string image_path = write("S.ABS", c.image);
    ASSERT_NE(std::freopen(image_path.c_str(), "rb", stdin), nullptr);
    const answer a = run({"--json", "-"});
    const json j = json::parse(a.out);
    EXPECT_EQ(a.status, 0) << c.what;
    EXPECT_EQ(j["start"], c.start) << c.what;
    EXPECT_EQ(j["start_from"], c.start_from) << c.what;
    const json& last = j["records"].back();
    EXPECT_EQ(last["address"], c.start + last["offset"].get<std::uint32_t>()) << c.what;
    EXPECT_TRUE(j["warnings"].empty()) << c.what << j["warnings"];
    EXPECT_TRUE(j["faults"].empty()) << c.what << j["faults"];
  }
}

TEST_F(InfoRun, AgainstExpandsItsWordsAsBrenloDoes) {
  const std::string image =
      write("A.ABS",
            concat({record("one.BIN", 1, to_bytes("1111")), record("two.bin", 1, to_bytes("22"))}));
  dir.write("src/one.BIN", to_bytes("1111"));
  dir.write("src/two.bin", to_bytes("22"));
  dir.make_folder("src/folder.bin");  // a folder is no source
  EXPECT_EQ(run({"-q", image, "--against", path("src/*.bin")}).status, 0);
  EXPECT_EQ(run({"-q", image, "--against", path("src/T*")}).out,
            "0 (upper +0): record one.BIN: none of the given files accounts for it\n");
}

TEST_F(InfoRun, ExtractionWritesEachNameOnceAndNoDamagedRecord) {
  bytes bad_program = test::converted_program(0x206044 + 0x48);
  test::put_be32(bad_program, 2, 5);  // 36 + 5 + 2 is not its size
  const std::string image =
      write("A.ABS",
            concat({record("a.bin", 1, to_bytes("first")), record("A.BIN", 1, to_bytes("second")),
                    record("abcdefghijklmnopqrst", 1, to_bytes("no NUL")),
                    record("P.APL", 1, bad_program)}));
  // Into an empty folder; then with --force over a stale file of the first
  // name: --force replaces what was there, never what this run wrote.
  for (const bool force : {false, true}) {
    std::vector<std::string> args{"-q", "-x", path("out/deep"), image};
    if (force) {
      args.insert(args.begin(), "--force");
      dir.write("out/deep/a.bin", to_bytes("stale"));
    } else {
      fs::remove_all(dir / "out");
    }
    const answer a = run(args);
    EXPECT_EQ(a.status, 1) << force;
    EXPECT_EQ(
        a.out,
        "26 (upper +13): record A.BIN: not extracted: the record a.bin at 0 has the same name\n"
        "4c (upper +26): name field without a NUL in its 20 bytes\n"
        "4c (upper +26): record abcdefghijklmnopqrst: not extracted: the record is damaged\n"
        "72 (upper +39): converted program: 36 + text 5 + data 2 bytes is not its size 42\n"
        "72 (upper +39): record P.APL: not extracted: the record is damaged\n")
        << force;
    EXPECT_EQ(dir.read("out/deep/a.bin"), to_bytes("first"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "out/deep"), fs::directory_iterator()), 1);
  }
  dir.write("file", to_bytes("in the way"));
  const answer blocked = run({"-x", path("file/sub"), image});
  EXPECT_EQ(blocked.status, 2);
  EXPECT_EQ(blocked.out, "");
  EXPECT_EQ(blocked.err, "brenlo-info: " + path("file/sub") + ": cannot make the folder\n");
}

}  // namespace
}  // namespace brenlo::info
