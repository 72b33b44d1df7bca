#pragma once
// --diff's answer as text (a line for each record that is not unchanged,
// then one for each chip) or as the JSON document's "diff".

#include <cstdio>

#include "diff/release_diff.h"

namespace brenlo::info {

// With quiet, the unchanged records are left out.
void print_diff_text(std::FILE* out, const release_diff& diff, bool quiet);
void print_diff_json(std::FILE* out, const release_diff& diff);

}  // namespace brenlo::info
