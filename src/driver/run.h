#pragma once

#include "brenlo/run_settings.h"
#include "driver/options.h"

namespace brenlo {

// How a run ended; main turns it into the exit status.
enum class run_status {
  finished,       // every operand packed or refused aloud
  output_failed,  // an output could not be opened, written or closed (said)
  // -e: everything written, but an option error, a refused input, a
  // program's warning, a listing not written or an argument that packed
  // nothing was said.
  trouble_said,
};

int exit_status(run_status status);

// One whole run of the tool over its command line. Everything it uses lives
// in objects of its own: runs may follow each other in one process.
run_status run(int count, char* words[]);

// Scans the options into settings, printing error lines and usage text.
// Afterwards scanner.index is the first operand.
void scan_options(option_scanner& scanner, int count, char* words[], run_settings& settings);

}  // namespace brenlo
