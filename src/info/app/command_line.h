#pragma once
// brenlo-info's command line: the options read into info_options, then the
// run. Only main ends the process.

#include <cstdio>

namespace brenlo::info {

// Reads the command line and runs; help, version and the listing to out,
// errors to err. The exit status.
int info_main(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace brenlo::info
