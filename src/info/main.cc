// brenlo-info: reads an image of brenlo's back (or its two lanes, or all
// three) and lists, verifies, checks against its sources or extracts it.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "brenlo/hex_address.h"
#include "info/chip_size.h"
#include "info/info_messages.h"
#include "info/info_run.h"

namespace {

// Parses the command line into info_options, then converts the address and chip texts, then hands
// the run to run_info. Help, version and parse errors return before any input is read.
int info_main(int argc, char** argv) {
  using namespace brenlo;
  using namespace brenlo::info;

  CLI::App app{
      "Lists and verifies a brenlo image (.ABS), its byte lanes (.UPR, .LWR) or all "
      "three; merges lanes read back from chips; checks the image against the files "
      "it was made from; extracts its files.",
      "brenlo-info"};
  info_options options;
  std::string address;
  std::string chip;
  // At least one file is required; the inputs are given as one, two or three names.
  app.add_option("FILE", options.inputs, "the image, its two lanes, or all three")->required();
  app.add_option("-a,--address", address,
                 "the address of the first record, hex as brenlo -f reads it (default 206000)");
  app.add_option("--chip", chip,
                 "the size of each of the two 8-bit chips: bytes, with K or M, or a 27C part "
                 "(27C010, 27C020, 27C040, 27C080)");
  // expected(1, -1) lets --against take every word after it, so files placed after it count as
  // sources, not inputs.
  app.add_option("--against", options.against,
                 "the files the image was made from (takes the words that follow)")
      ->expected(1, -1);
  app.add_option("-x,--extract", options.extract_folder, "write each record's body to DIR/NAME");
  app.add_flag("--force", options.force, "with -x: replace existing files");
  app.add_flag("--json", options.json, "the same facts as one JSON document");
  app.add_flag("-q,--quiet", options.quiet, "no listing: only the fault lines and the status");
  app.set_version_flag("--version", "brenlo-info " BRENLO_VERSION);

  // Help and version print through app.exit. Any other parse error prints the error line and usage
  // and ends with status_trouble.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, info_msg::error_line, e.what());
    std::fprintf(stderr, "%s", info_msg::usage);
    return status_trouble;
  }
  // The start address in options is replaced only when one is given.
  if (!address.empty()) options.start_address = read_hex_address(address.c_str());
  if (!chip.empty()) {
    options.chip_size = read_chip_size(chip);
    // A chip text that read_chip_size cannot read is rejected before run_info opens any input.
    if (!options.chip_size) {
      std::fprintf(stderr, info_msg::bad_chip, chip.c_str());
      std::fprintf(stderr, "%s", info_msg::usage);
      return status_trouble;
    }
  }
  return run_info(options, stdout, stderr);
}

}  // namespace

// Catches anything that escapes the run. A std::exception has its message printed; any other
// exception gives status_trouble with no line.
int main(int argc, char** argv) {
  // Out of memory, or a file system that throws: still an answer, status 2.
  try {
    return info_main(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, brenlo::info_msg::error_line, e.what());
    return brenlo::info::status_trouble;
  } catch (...) {
    return brenlo::info::status_trouble;
  }
}
