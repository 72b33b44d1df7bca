#pragma once

#include "brenlo/run_settings.h"

namespace brenlo {

// One whole run of the tool over its command line; returns the exit status.
// Runs once per process: the scanner, outputs and buffers are process-wide.
int run(int count, char* words[]);

// Scans the options into settings, printing error lines and usage text.
// Afterwards option_index is the first operand.
void scan_options(int count, char* words[], run_settings& settings);

}  // namespace brenlo
