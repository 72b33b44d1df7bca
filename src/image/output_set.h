#pragma once
// The run's outputs: opening, writing and closing them. A write that fails
// is never passed over: the run ends at once with a message and exit status
// 1, so a full disk cannot look like a finished image.

#include <cstddef>
#include <cstdio>

namespace brenlo {

// The run's outputs, opened "wb" before the first operand and closed after
// the last. upr_file and lwr_file are open only when splitting.
struct output_set {
  std::FILE* abs_file = nullptr;  // the image: records back to back
  std::FILE* upr_file = nullptr;  // bytes at even image offsets
  std::FILE* lwr_file = nullptr;  // bytes at odd image offsets
};

extern output_set outputs;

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
