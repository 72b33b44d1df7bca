#pragma once
// brenlo-info's runs: the listing of its inputs (walk, verify, list,
// extract), --diff OLD NEW, --make-pattern DIR and --checksum HEX, each a
// mode of one table, and the exit status made of what each ends with.

#include <cstdio>
#include <string>
#include <vector>

#include "app/info_options.h"
#include "walk/trouble.h"

namespace brenlo::info {

// What a mode's run ends with: what it says on standard error, in the
// order met, and whether its answer found a fault.
struct run_end {
  troubles said;
  bool faults = false;
};

// A mode: the option that chooses it (none: the listing, run where no
// other is chosen), the options it takes beside its own, and its run,
// which writes its answer to out. Any other option given beside it is
// refused in the words refusal gives it.
struct run_mode {
  const char* option;
  std::vector<const char*> takes;  // for the listing: every option
  std::string (*refusal)(const char* option);
  run_end (*run)(const info_options& options, std::FILE* out);
};

// The listing first, then --make-pattern, --diff and --checksum, in the
// order their options are checked.
const std::vector<run_mode>& run_modes();

// The mode's run, its lines on err, and its exit status: 2 where something
// kept it from its answer or its answer from standard output, else 1 for
// a fault, else 0.
int run_in_mode(const run_mode& mode, const info_options& options, std::FILE* out, std::FILE* err);

}  // namespace brenlo::info
