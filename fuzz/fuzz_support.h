#pragma once
// What the fuzz targets share: a private working folder (listings and
// outputs land there, removed at the end), standard output sent to a file there so that each
// run can tell whether it printed, and a hard stop on a broken invariant.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace brenlo::fuzz {

// Makes a fresh temporary folder the current one and sends standard output
// to a file in it. Call once, from LLVMFuzzerInitialize.
void enter_work_folder();

// All a file holds, read from its start (a run's output).
std::string contents(std::FILE* f);

// Removes a folder and all it holds (links, not what they lead to).
bool remove_tree(const char* path);

// Bytes printed to standard output so far.
long printed_so_far();

// Starts standard output's file over: call at the start of every input, so
// that it holds one input's output at most and a long run fills no disk.
void forget_output();

[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void require(bool holds, const char* what) {
  if (!holds) broken(what);
}

}  // namespace brenlo::fuzz
