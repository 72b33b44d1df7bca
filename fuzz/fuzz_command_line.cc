// brenlo-info's whole command line, every option of it, over real files:
// the examples packed by brenlo (an image, its lanes, the next release,
// a flash image, listings, crash logs, release folders), each damaged as
// the input says. Whatever the words and the damage, the run ends with
// status 0, 1 or 2, never throws, prints one JSON document that parses
// where --json asks for one, reads and writes nothing outside its run
// folder (confined_files.h), writes over no file it read, and hands the
// disassembler no byte outside the memory it holds (decoder_bounds.cc).
//
// Input:
//
//   byte 0      the count of options that follow, 0 to 32
//   3 bytes     each option: byte 0 picks its line of option_table (bits
//               6-0; bit 7 gives its value in the same word, --chip=1K or
//               -a206000), bytes 1 and 2 pick its words (see word_maker)
//   the rest    edits of the run folder's files (command_line_files.h)
//
// The outputs are bounded by the tables: no chip larger than 128 KiB,
// every path a name inside the run folder.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_messages.h"
#include "app/command_line.h"
#include "command_line_files.h"
#include "command_line_table.h"
#include "confined_files.h"
#include "fuzz_support.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

using word_list = std::span<const std::string_view>;

constexpr std::size_t most_options = 32;
constexpr std::size_t longest_word = 24;

// The words of one command line, from the input's bytes.
class word_maker {
 public:
  word_maker(const std::uint8_t* data, std::size_t size) : at_(data), end_(data + size) {}

  std::vector<std::string> words() {
    std::vector<std::string> words = {"brenlo-info"};
    const std::size_t count = next() % (most_options + 1);
    for (std::size_t i = 0; i < count; ++i) add_option(words);
    return words;
  }

  // What is left: the edits.
  std::span<const std::uint8_t> rest() const { return {at_, static_cast<std::size_t>(end_ - at_)}; }

 private:
  std::uint8_t next() { return at_ < end_ ? *at_++ : 0; }

  // The word a byte picks: the kind's own below its count, any path of the
  // run folder above.
  static std::string pick(word_list own, std::uint8_t byte) {
    if (byte < own.size()) return std::string(own[byte]);
    const std::size_t any =
        (byte - own.size()) % (std::size(fuzz::run_files) + std::size(fuzz::other_paths));
    if (any < std::size(fuzz::run_files)) return std::string(fuzz::run_files[any].name);
    return std::string(fuzz::other_paths[any - std::size(fuzz::run_files)]);
  }

  // A word of 1 to 8 hex digits moved by a signed byte; a symbol gets
  // +hex behind it.
  static std::string moved(const std::string& word, std::uint8_t by, bool symbols) {
    if (by == 0) return word;
    const bool hex = !word.empty() && word.size() <= 8 &&
                     word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
    char text[16];
    if (hex) {
      const auto value = static_cast<std::uint32_t>(std::stoul(word, nullptr, 16));
      const auto shift = static_cast<std::uint32_t>(static_cast<std::int8_t>(by));
      std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value + shift));
      return text;
    }
    if (!symbols) return word;
    std::snprintf(text, sizeof text, "+%x", static_cast<unsigned>(by));
    return word + text;
  }

  // Any bytes as a name inside the run folder: no separator, no "..".
  // Chip sizes come from the table only.
  static std::string safe(std::string word) {
    for (char& c : word) {
      if (c == '/' || c == '\\' || c == '\0') c = '_';
    }
    if (word == ".." || word.rfind("--chip", 0) == 0) word[0] = '_';
    return word;
  }

  static void split_into(std::vector<std::string>& words, const std::string& spaced) {
    for (std::size_t at = 0; at <= spaced.size();) {
      const std::size_t space = std::min(spaced.find(' ', at), spaced.size());
      words.push_back(spaced.substr(at, space - at));
      at = space + 1;
    }
  }

  void add_option(std::vector<std::string>& words) {
    const std::uint8_t which = next();
    const std::uint8_t a = next();
    const std::uint8_t b = next();
    const fuzz::option_entry& entry =
        fuzz::option_table[(which & 0x7FU) % std::size(fuzz::option_table)];
    const std::string option(entry.word);
    const bool joined = (which & 0x80U) != 0;
    // The option and one value, in one word or two.
    const auto give = [&](const std::string& value) {
      if (option.empty()) {
        words.push_back(value);
      } else if (joined) {
        words.push_back(option + (option.size() == 2 ? "" : "=") + value);
      } else {
        words.push_back(option);
        words.push_back(value);
      }
    };
    using fuzz::takes;
    switch (entry.argument) {
      case takes::nothing:
        words.push_back(option);
        break;
      case takes::input:
        words.push_back(pick(fuzz::inputs, a));
        if (b != 0) words.push_back(pick(fuzz::inputs, static_cast<std::uint8_t>(b - 1)));
        break;
      case takes::lane:
        give(pick(fuzz::lanes, a));
        break;
      case takes::address:
        give(moved(pick(fuzz::addresses, a), b, false));
        break;
      case takes::chip:
        give(pick(fuzz::chips, a));
        break;
      case takes::fill: {
        char text[8];
        const char* forms[] = {"%02x", "0x%x", "%X"};
        if (b % 4 == 3) {
          give(std::string(fuzz::odd_fills[a % std::size(fuzz::odd_fills)]));
        } else {
          std::snprintf(text, sizeof text, forms[b % 4], static_cast<unsigned>(a));
          give(text);
        }
        break;
      }
      case takes::against:
      case takes::releases: {
        const word_list list =
            entry.argument == takes::against ? word_list(fuzz::against) : fuzz::releases;
        give(pick(list, a));
        if (b != 0) words.push_back(pick(list, static_cast<std::uint8_t>(b - 1)));
        break;
      }
      case takes::folder:
        give(pick(fuzz::folders, a));
        break;
      case takes::output:
        give(pick(fuzz::outputs, a));
        break;
      case takes::where:
        give(moved(pick(fuzz::where, a), b, true));
        break;
      case takes::log:
        give(pick(fuzz::logs, a));
        break;
      case takes::stack:
        give(pick(fuzz::stacks, a));
        break;
      case takes::frame:
        give(pick(fuzz::frames, a));
        break;
      case takes::listing:
        give(pick(fuzz::listings, a));
        break;
      case takes::export_to:
        give(std::string(fuzz::formats[a % std::size(fuzz::formats)]));
        words.push_back(pick(fuzz::outputs, b));
        break;
      case takes::count:
        give(a <= 100 ? std::to_string(a)
                      : std::string(fuzz::odd_counts[(a - 101U) % std::size(fuzz::odd_counts)]));
        break;
      case takes::checksum:
        give(pick(fuzz::checksums, a));
        break;
      case takes::diff:
        words.push_back(option);
        split_into(words, pick(fuzz::diff_images, a));
        split_into(words, pick(fuzz::diff_images, b));
        break;
      case takes::word: {
        std::string word;
        for (std::size_t n = a % (longest_word + 1); n > 0; --n) {
          word += static_cast<char>(next());
        }
        words.push_back(safe(word));
        break;
      }
    }
  }

  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

// Standard output and error, one file each, emptied for every run.
std::FILE* out = nullptr;
std::FILE* err = nullptr;

void empty(std::FILE* f) {
  std::rewind(f);
  require(ftruncate(fileno(f), 0) == 0, "cannot empty an output file");
}

bool asks_for_json(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--json") return true;
  }
  return false;
}

// The help and the version line are plain text whatever else is asked.
bool help_or_version(const std::string& printed) {
  return printed == info_msg::help || printed.rfind("brenlo-info ", 0) == 0;
}

// The command line as a shell reads it again: to reproduce a finding,
// BRENLO_FUZZ_SHOW=1 fuzz_command_line FINDING prints it, the run folder
// that holds its files and the status.
void show(const std::vector<std::string>& words, const std::string& folder) {
  std::fprintf(stderr, "in %s:\n ", folder.c_str());
  for (const std::string& word : words) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                            "0123456789._/+:=,@%-") == std::string::npos;
    if (plain) {
      std::fprintf(stderr, " %s", word.c_str());
      continue;
    }
    std::fprintf(stderr, " $'");
    for (const char c : word) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '\'' || c == '\\') {
        std::fprintf(stderr, "\\%c", c);
      } else if (byte < 0x20 || byte >= 0x7F) {
        std::fprintf(stderr, "\\x%02x", byte);
      } else {
        std::fputc(c, stderr);
      }
    }
    std::fprintf(stderr, "'");
  }
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_work_folder();
  fuzz::make_base_files();
  out = std::tmpfile();
  err = std::tmpfile();
  require(out != nullptr && err != nullptr, "no output files");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  word_maker maker(data, size);
  const std::vector<std::string> words = maker.words();
  const std::string folder = fuzz::fresh_run_folder(maker.rest());
  const bool showing = std::getenv("BRENLO_FUZZ_SHOW") != nullptr;
  if (showing) show(words, folder);
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  empty(out);
  empty(err);
  fuzz::confine_paths_to(folder);
  const int status = info::info_main(static_cast<int>(argv.size()), argv.data(), out, err);
  fuzz::free_paths();
  if (showing) std::fprintf(stderr, "status %d\n", status);
  require(status >= 0 && status <= 2, "a status brenlo-info does not give");
  // An input is never an output: what the run read, it did not write.
  const std::vector<std::string>& read = fuzz::files_read();
  for (const std::string& name : fuzz::changed_run_files()) {
    const bool from_stdin = name == "stdin.bin" && std::ranges::count(words, "-") > 0;
    if (from_stdin || std::ranges::count(read, folder + "/" + name) > 0) {
      std::fprintf(stderr, "%s: ", name.c_str());
      fuzz::broken("the run wrote over a file it read");
    }
  }
  if (asks_for_json(words)) {
    std::fflush(out);
    const std::string printed = fuzz::contents(out);
    if (!help_or_version(printed)) {
      // A run that ends in trouble (status 2) may have printed nothing.
      require(status == 2 || !printed.empty(), "--json printed no document");
      require(printed.empty() || nlohmann::json::accept(printed),
              "the JSON document does not parse");
    }
  }
  return 0;
}
