/*
 * Feeds scan_options word lists shaped as main would receive them. It checks the settings filled
 * in, where the operands begin, how many errors are counted and what is printed. It also checks
 * the text that read_hex_address and read_time_limit accept.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenlo/messages.h"
#include "brenlo/run_settings.h"
#include "driver/run.h"

namespace brenlo {
namespace {

struct scan_result {
  std::string printed;
  run_settings settings;
  int first_operand;
  int errors;
};

// The words are taken by value so the buffers handed out through data() stay alive during the
// scan. "brenlo" goes in front as argv[0], and a null pointer ends argv.
scan_result scan(std::vector<std::string> words) {
  words.insert(words.begin(), "brenlo");
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  option_scanner scanner;
  run_settings settings;
  testing::internal::CaptureStdout();
  scan_options(scanner, static_cast<int>(words.size()), argv.data(), settings);
  // The flush comes before the capture ends, so text still buffered by stdio lands in printed.
  std::fflush(stdout);
  return {testing::internal::GetCapturedStdout(), settings, scanner.index, scanner.errors};
}

std::string error_line(const std::string& message, char letter) {
  return "brenlo: " + message + " -- " + letter + "\n" + msg::usage;
}

struct option_case {
  std::vector<std::string> words;
  std::string printed;
  bool verbose;
  bool split;
  bool relocate;
  std::string image_name;
  std::uint32_t address;
  int first_operand;  // index into the words with "brenlo" as word 0
};

TEST(OptionScanner, WordListsGiveSettingsAndLines) {
  const std::string usage = msg::usage;
  const std::string white = msg::option_needs_white_space;
  const std::string illegal = msg::illegal_option;
  // By default the settings are: not verbose, no split, relocation on, and image "FILE" at
  // 0x206000. -f sets "FLASH" and reads its address in hex from the next word, and the last -f or
  // -F wins. "-f300" counts four errors: white space missing behind f, then 3, 0 and 0 as illegal
  // letters. In "-sf 1000" the s still applies, f is refused, and 1000 becomes the first operand.
  // "--" is consumed, while "-" or any word not starting with - is itself the first operand.
  const option_case cases[] = {
      {{}, "", false, false, true, "FILE", 0x206000, 1},
      {{"-v"}, "", true, false, true, "FILE", 0x206000, 2},
      {{"-vs"}, "", true, true, true, "FILE", 0x206000, 2},
      {{"-V", "-S", "-R"}, "", true, true, false, "FILE", 0x206000, 4},
      {{"-h"}, usage, false, false, true, "FILE", 0x206000, 2},
      {{"-H"}, error_line(illegal, 'H'), false, false, true, "FILE", 0x206000, 2},
      {{"-:"}, error_line(illegal, ':'), false, false, true, "FILE", 0x206000, 2},
      {{"-f300"},
       error_line(white, 'f') + error_line(illegal, '3') + error_line(illegal, '0') +
           error_line(illegal, '0'),
       false,
       false,
       true,
       "FILE",
       0x206000,
       2},
      {{"-sf", "1000"},
       error_line(msg::option_clustered, 'f'),
       false,
       true,
       true,
       "FILE",
       0x206000,
       2},
      {{"-vf", "300"},
       "brenlo: option must not be clustered -- f\n" + usage,
       true,
       false,
       true,
       "FILE",
       0x206000,
       2},
      {{"-fv"}, error_line(white, 'f'), true, false, true, "FILE", 0x206000, 2},
      {{"-f"},
       error_line(msg::option_needs_argument, 'f'),
       false,
       false,
       true,
       "FILE",
       0x206000,
       2},
      {{"-f", "-v"}, "", false, false, true, "FLASH", 0, 3},
      {{"-F", "100", "-f", "300"}, "", false, false, true, "FLASH", 0x300, 5},
      {{"-f", "1000", "a.bin"}, "", false, false, true, "FLASH", 0x1000, 3},
      {{"--", "-v"}, "", false, false, true, "FILE", 0x206000, 2},
      {{"-", "-v"}, "", false, false, true, "FILE", 0x206000, 1},
      {{"a.txt", "-v"}, "", false, false, true, "FILE", 0x206000, 1},
      {{"-v", "--"}, "", true, false, true, "FILE", 0x206000, 3},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& word : c.words) label += word + " ";
    const scan_result r = scan(c.words);
    EXPECT_EQ(r.printed, c.printed) << label;
    EXPECT_EQ(r.settings.verbose, c.verbose) << label;
    EXPECT_EQ(r.settings.split_output, c.split) << label;
    EXPECT_EQ(r.settings.relocate, c.relocate) << label;
    EXPECT_EQ(r.settings.image_name, c.image_name) << label;
    EXPECT_EQ(r.settings.start_address, c.address) << label;
    EXPECT_EQ(r.first_operand, c.first_operand) << label;
    // Every error line printed is counted, since -e fails the run on them.
    std::size_t lines = 0;
    // Restarting one byte past each hit counts every "brenlo: " prefix once.
    for (std::size_t at = 0; (at = r.printed.find("brenlo: ", at)) != std::string::npos; ++at) {
      ++lines;
    }
    EXPECT_EQ(r.errors, static_cast<int>(lines)) << label;
  }
}

// -e is known wherever it stands among the options, before a faulty option
// or behind it; a word that only looks like it (the argument of -f, an
// operand) is not it.
TEST(OptionScanner, MinusEAndOptionErrorsInEitherOrder) {
  // -e counts whether it stands alone, is clustered or is upper case, and it never adds an error
  // itself. Behind -f it is taken as the address, and behind --, - or an operand it is not read as
  // an option at all.
  const struct {
    std::vector<std::string> words;
    bool fail_on_refusal;
    int errors;
  } cases[] = {
      {{"-e", "-x"}, true, 1},
      {{"-x", "-e"}, true, 1},
      {{"-ex"}, true, 1},
      {{"-xE"}, true, 1},
      {{"-e", "-sf", "a.bin"}, true, 1},
      {{"-sf", "-e", "a.bin"}, true, 1},
      {{"-fe"}, true, 1},  // white space missing behind f, then e
      {{"-e", "-f300"}, true, 4},
      {{"-e", "-f"}, true, 1},
      {{"-f", "-e"}, false, 0},  // the address
      {{"-e", "-h"}, true, 0},
      {{"-x"}, false, 1},
      {{"--", "-e"}, false, 0},
      {{"a.bin", "-e"}, false, 0},
      {{"-", "-e"}, false, 0},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& word : c.words) label += word + " ";
    const scan_result r = scan(c.words);
    EXPECT_EQ(r.settings.fail_on_refusal, c.fail_on_refusal) << label;
    EXPECT_EQ(r.errors, c.errors) << label;
  }
}

// Works as strtol does in base 16 with a 32-bit long. White space and one sign are skipped, 0x is
// optional, and reading stops at the first non-hex character. Text with no digits gives 0, and
// overflow clamps to 0x7FFFFFFF or 0x80000000. A negative result comes back as its 32-bit two's
// complement, so -1 gives 0xFFFFFFFF.
TEST(HexAddress, ReadsLikeStrtolForA32BitLong) {
  struct hex_case {
    const char* word;
    std::uint32_t value;
  };
  const hex_case cases[] = {
      {"10000", 0x10000},
      {"0x10000", 0x10000},
      {"0X10000", 0x10000},
      {"10000xyz", 0x10000},
      {"zz", 0},
      {"", 0},
      {"-v", 0},
      {"xyz", 0},
      {"0x", 0},
      {"0xg", 0},
      {" \t\n\v\f\r1f", 0x1F},
      {"+abc", 0xABC},
      {"-1", 0xFFFFFFFF},
      {"-0x10", 0xFFFFFFF0},
      {"80000000", 0x7FFFFFFF},
      {"7fffffff", 0x7FFFFFFF},
      {"ffffffffffff", 0x7FFFFFFF},
      {"-80000000", 0x80000000},
      {"-80000001", 0x80000000},
      {"-ffffffffffffffffffff", 0x80000000},
      {"206000", 0x206000},
      {"+-1", 0},
      {"--1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(read_hex_address(c.word), c.value) << c.word;
}

// Only plain decimal digits that fit an int64_t count. Null, empty, signed, spaced, exponent or
// hex text, and the 19 nines above 9223372036854775807, all give no_time_limit, while 0 is a real
// limit.
TEST(TimeLimit, OnlyADecimalCountSetsIt) {
  const struct {
    const char* text;
    std::int64_t limit;
  } cases[] = {
      {nullptr, no_time_limit},
      {"", no_time_limit},
      {"0", 0},
      {"1700000000", 1700000000},
      {"-1", no_time_limit},
      {"17e8", no_time_limit},
      {" 1", no_time_limit},
      {"1 ", no_time_limit},
      {"0x10", no_time_limit},
      {"999999999999999999", 999999999999999999},
      {"9999999999999999999", no_time_limit},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_time_limit(c.text), c.limit) << (c.text == nullptr ? "unset" : c.text);
  }
}

}  // namespace
}  // namespace brenlo
