#pragma once
// What the command-line target builds brenlo-info's command lines from:
// every option with the kind of word it takes, the words of each kind, and
// the files of the run folder they name. make_corpus.py reads these tables
// by their names to write the seeds: each stays a plain list of literals.
//
// A word of a kind is picked by a byte: below the kind's own list, that
// word; above it, any path of the run folder (run_files, then other_paths),
// so that every option also meets the files it was not made for.

#include <string_view>

#include "known_options.h"

namespace brenlo::fuzz {

enum class takes {
  nothing,
  input,      // a FILE where the inputs stand
  lane,       // --upper, --lower
  address,    // -a
  chip,       // --chip: small sizes only, so that no export fills a disk
  fill,       // --fill: a byte in one of several spellings
  against,    // one or two words of --against
  releases,   // one or two words of --releases
  folder,     // -x, --make-pattern
  output,     // --svg
  where,      // -w: an address (moved by a signed byte) or a symbol
  log,        // --where-in
  stack,      // --stack
  frame,      // --frame: a kind, or a word that is none
  listing,    // --symbols
  export_to,  // --export: a format and an output
  count,      // --disassemble
  diff,       // --diff: two images, each a file or its two lanes
  checksum,   // --checksum: a label's sum
  word,       // any word of the input's bytes, made a name inside the run folder
};

struct option_entry {
  std::string_view word;
  takes argument;
};

constexpr option_entry option_table[] = {
    {"", takes::input},
    {"--upper", takes::lane},
    {"--lower", takes::lane},
    {"-a", takes::address},
    {"--address", takes::address},
    {"--chip", takes::chip},
    {"--fill", takes::fill},
    {"--against", takes::against},
    {"--releases", takes::releases},
    {"-x", takes::folder},
    {"--extract", takes::folder},
    {"-w", takes::where},
    {"--where", takes::where},
    {"--where-in", takes::log},
    {"--stack", takes::stack},
    {"--frame", takes::frame},
    {"--symbols", takes::listing},
    {"--export", takes::export_to},
    {"--lanes", takes::nothing},
    {"--svg", takes::output},
    {"--make-pattern", takes::folder},
    {"--disassemble", takes::count},
    {"--force", takes::nothing},
    {"--json", takes::nothing},
    {"-q", takes::nothing},
    {"--quiet", takes::nothing},
    {"-h", takes::nothing},
    {"--help", takes::nothing},
    {"--version", takes::nothing},
    {"--diff", takes::diff},
    {"", takes::word},
    {"--checksum", takes::checksum},
};

// Every option that brenlo-info's parser or its manual names has a line
// above: a new option fails this build until the target can give it.
consteval bool every_option_in_table() {
  for (const std::string_view known : known_options) {
    bool found = false;
    for (const option_entry& entry : option_table) found = found || entry.word == known;
    if (!found) return false;
  }
  return true;
}
static_assert(every_option_in_table(),
              "an option of brenlo-info is missing from option_table (the build tree's "
              "fuzz/known_options.h lists them)");

// The run folder, made afresh for every input: each file by its name there
// and the file of the packed examples (base/) it is a copy of. demo/ holds
// the examples packed with -s, next/ the same with another VERSION.TXT
// (the next release), flash/ two of them packed with -s -f 400000, logs/
// the crash logs and a stack dump, pattern/ the test pattern of --chip 1K,
// calls/ a program of calls packed alone, its listing and a dump of its
// stack.
struct run_file {
  std::string_view name;
  std::string_view copy_of;
};
constexpr run_file run_files[] = {
    {"ZKFILE.ABS", "demo/ZKFILE.ABS"},
    {"ZKFILE.UPR", "demo/ZKFILE.UPR"},
    {"ZKFILE.LWR", "demo/ZKFILE.LWR"},
    {"BLINK.SYM", "demo/BLINK.SYM"},
    {"U12B.BIN", "demo/ZKFILE.UPR"},
    {"U12C.BIN", "demo/ZKFILE.UPR"},
    {"U13B.BIN", "demo/ZKFILE.LWR"},
    {"ZK13.UPR", "next/ZKFILE.UPR"},
    {"ZK13.LWR", "next/ZKFILE.LWR"},
    {"crash.txt", "logs/crash.txt"},
    {"regs.txt", "logs/regs.txt"},
    {"stdin.bin", "demo/ZKFILE.ABS"},
    {"EMPTY.BIN", "logs/EMPTY.BIN"},
    {"PATTERN.UPR", "pattern/PATTERN.UPR"},
    {"PATTERN.LWR", "pattern/PATTERN.LWR"},
    {"rel/ZK-1.2.ABS", "demo/ZKFILE.ABS"},
    {"rel/ZK-1.3.ABS", "next/ZKFILE.ABS"},
    {"flash/ZKFLASH.ABS", "flash/ZKFLASH.ABS"},
    {"flash/ZKFLASH.UPR", "flash/ZKFLASH.UPR"},
    {"flash/ZKFLASH.LWR", "flash/ZKFLASH.LWR"},
    {"flash/BLINK.SYM", "flash/BLINK.SYM"},
    {"syms/BLINK.SYM", "demo/BLINK.SYM"},
    {"src/BLANK.BIN", "demo/BLANK.BIN"},
    {"src/GREETING.TXT", "demo/GREETING.TXT"},
    {"src/VERSION.TXT", "demo/VERSION.TXT"},
    {"src/BLINK.APL", "demo/BLINK.APL"},
    {"stack.txt", "logs/stack.txt"},
    {"calls/ZKFILE.ABS", "calls/ZKFILE.ABS"},
    {"calls/CALLS.SYM", "calls/CALLS.SYM"},
    {"calls/stack.txt", "calls/stack.txt"},
};

// Standard input reads stdin.bin.
constexpr std::string_view other_paths[] = {
    "-",     ".", "rel", "flash",       "syms",        "src",  "src/*", "*.BIN",       "src/*.APL",
    "rel/*", "*", "out", "missing.abs", "flash/*.SYM", "rel/", "out/x", "new/deeper/y"};

constexpr std::string_view inputs[] = {
    "ZKFILE.ABS",        "ZKFILE.UPR",        "ZKFILE.LWR",  "-",          "flash/ZKFLASH.ABS",
    "flash/ZKFLASH.UPR", "flash/ZKFLASH.LWR", "ZK13.UPR",    "ZK13.LWR",   "rel/ZK-1.3.ABS",
    "U12B.BIN",          "EMPTY.BIN",         "PATTERN.UPR", "PATTERN.LWR"};

constexpr std::string_view lanes[] = {
    "ZKFILE.UPR", "ZKFILE.LWR", "U12B.BIN",          "U12C.BIN",          "U13B.BIN",
    "ZK13.UPR",   "ZK13.LWR",   "flash/ZKFLASH.UPR", "flash/ZKFLASH.LWR", "ZKFILE.ABS",
    "EMPTY.BIN",  "-",          "PATTERN.UPR",       "PATTERN.LWR"};

constexpr std::string_view addresses[] = {"206000", "400000",   "0",        "ffffffff", "205ffe",
                                          "206002", "0x206000", "fffffff0", "ffffff",   "100000000",
                                          "zz",     "",         "-1",       "0x",       "$206000"};

// No size above 128 KiB: with --export or --make-pattern every run writes
// four times the size.
constexpr std::string_view chips[] = {"1K",     "1",      "2",      "15",      "16",    "300", "2K",
                                      "27C64",  "27C256", "27C010", "27c1001", "0x400", "1k",  "0",
                                      "27C999", "",       "K",      "1X",      "-1"};

constexpr std::string_view odd_fills[] = {"", "zz", "100", "-1", "0x", "0x1ff"};

constexpr std::string_view against[] = {
    "src/*",         "src/*.BIN",        "src/*.APL", "src/BLINK.APL", "src/VERSION.TXT",
    "src/BLANK.BIN", "src/GREETING.TXT", "*.BIN",     "src/none*",     "src"};

constexpr std::string_view releases[] = {
    "rel", "rel/ZK-1.2.ABS", "rel/ZK-1.3.ABS", "rel/*", "ZKFILE.ABS", "flash/ZKFLASH.ABS", "flash",
    ".",   "EMPTY.BIN"};

constexpr std::string_view folders[] = {"out", "pat", "new/out", ".", "rel", "src", "flash"};

constexpr std::string_view outputs[] = {"pic.svg",        "chips.hex", "chips.s28",     "image.elf",
                                        "out/pic.svg",    "new/x.hex", "out",           "chips",
                                        "stdin.bin",      "-",         "ZKFILE.ABS",    "BLINK.SYM",
                                        "rel/ZK-1.2.ABS", "out/",      "src/BLINK.APL", "--json",
                                        "./--json"};

// Words of 1 to 8 hex digits are moved by a signed byte: the addresses
// around each place of the demo's and the flash image.
constexpr std::string_view where[] = {"206200",
                                      "206000",
                                      "206044",
                                      "2061a4",
                                      "2061e8",
                                      "2061fe",
                                      "20620e",
                                      "206212",
                                      "206214",
                                      "206218",
                                      "800",
                                      "80c",
                                      "818",
                                      "ff8001",
                                      "c350",
                                      "1206200",
                                      "400072",
                                      "400088",
                                      "400000",
                                      "ffffff",
                                      "ffffffff",
                                      "0",
                                      "$206200",
                                      "0x206200",
                                      "loop",
                                      "loop+2",
                                      "wait+6",
                                      "start",
                                      "LED_PORT",
                                      "DELAY",
                                      "line",
                                      "blinks",
                                      "vectors",
                                      "BLINK.APL:blinks",
                                      "blink.apl:loop+4",
                                      "GREETING.TXT:x",
                                      "nosuch",
                                      "x:",
                                      ":x",
                                      "loop+ffffffff",
                                      "a+",
                                      "BLINK.APL:1"};

constexpr std::string_view logs[] = {"crash.txt", "regs.txt",   "-",
                                     "BLINK.SYM", "ZKFILE.ABS", "EMPTY.BIN"};

constexpr std::string_view stacks[] = {"stack.txt", "calls/stack.txt", "crash.txt", "regs.txt",
                                       "-",         "EMPTY.BIN",       "ZKFILE.ABS"};

constexpr std::string_view frames[] = {"bus", "address", "other", "", "BUS", "none", "--json"};

constexpr std::string_view listings[] = {"syms",      "BLINK.SYM",      "flash/BLINK.SYM",
                                         "flash",     "syms/BLINK.SYM", ".",
                                         "crash.txt", "EMPTY.BIN"};

constexpr std::string_view formats[] = {"ihex", "srec", "elf", "nm", "ghidra", "IHEX", "bin", ""};

constexpr std::string_view odd_counts[] = {"101", "-1", "", "abc", "0005", "1000", "+3"};

// The sums of the demo's chips as labels give them (its upper chip's byte
// sum over a 27C010 in 16 and 32 bits, its lower chip's, its image's), and
// words that are none.
constexpr std::string_view checksums[] = {"9629",   "01fd9629", "9fca",     "63c3",      "08ceef4c",
                                          "0x9629", "0",        "ffffffff", "100000000", "zz",
                                          "",       "-1",       "$9629"};

// Each the words of one image: a file, or its lanes.
constexpr std::string_view diff_images[] = {"ZKFILE.ABS",
                                            "rel/ZK-1.3.ABS",
                                            "flash/ZKFLASH.ABS",
                                            "EMPTY.BIN",
                                            "--upper ZKFILE.UPR --lower ZKFILE.LWR",
                                            "--lower=ZK13.LWR --upper=ZK13.UPR",
                                            "--upper ZKFILE.UPR --lower ZK13.LWR",
                                            "--upper flash/ZKFLASH.UPR --lower flash/ZKFLASH.LWR",
                                            "--upper ZKFILE.UPR",
                                            "-"};

}  // namespace brenlo::fuzz
