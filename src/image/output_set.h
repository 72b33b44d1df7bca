#pragma once
// Opening, writing and closing the run's outputs. A write that fails is never
// passed over: the run ends at once with a message and exit status 1, so a
// full disk cannot look like a finished image.

#include <cstddef>
#include <cstdio>

#include "brenlo/output_set.h"

namespace brenlo {

// Creates or empties the file "wb" into stream; if that fails, prints the
// message and ends the process with status 1.
void open_output(std::FILE*& stream, const char* name);

void write_output(std::FILE* stream, const unsigned char* bytes, std::size_t count);

// Closes abs_file, then upr_file and lwr_file; a failed close ends the run.
void close_outputs();

// Whether path names one of this run's open outputs, however it is spelled.
bool is_open_output(const char* path);

[[noreturn]] void abandon_run_on_write_failure();

}  // namespace brenlo
