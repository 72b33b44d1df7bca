#pragma once
// Watches every path brenlo-info's code hands the C library (fopen, open,
// stat, opendir, rename, unlink and the rest, each linked with --wrap to a
// check in confined_files.cc): while watching, a path that leads outside
// one folder breaks an invariant, read or written. The calls the C++
// library makes for std::filesystem are not seen; the words of the command
// line that reach them are the target's own.

#include <string>
#include <vector>

namespace brenlo::fuzz {

// Every path from now on must lie inside folder (a full path).
void confine_paths_to(const std::string& folder);

// The files opened to be read from since then, by their full paths.
const std::vector<std::string>& files_read();

// Paths are free again (the target's own files, libFuzzer's).
void free_paths();

}  // namespace brenlo::fuzz
