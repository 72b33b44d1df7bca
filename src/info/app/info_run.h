#pragma once
// One run of brenlo-info over its inputs: walk, verify, list, extract.

#include <cstdio>

#include "app/info_options.h"

namespace brenlo::info {

// Writes the listing (or JSON) to out and errors to err; the exit status.
// Nothing reaches out unless every input could be opened and read from.
int run_info(const info_options& options, std::FILE* out, std::FILE* err);

// --make-pattern DIR: the test pattern for chips of --chip's size, as its
// image and two lanes; status 0, or 2 when they cannot be written.
int run_make_pattern(const info_options& options, std::FILE* out, std::FILE* err);

// --diff OLD NEW: status 0 when the two hold the same bytes, 1 when they
// differ, 2 when one cannot be read.
int run_diff(const info_options& options, std::FILE* out, std::FILE* err);

}  // namespace brenlo::info
