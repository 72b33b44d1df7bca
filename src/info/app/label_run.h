#pragma once
// --checksum HEX --releases IMAGE...: the mode that names the release,
// chip and convention a label's checksum is of.

#include <cstdio>
#include <string>

#include "app/info_options.h"
#include "app/info_run.h"

namespace brenlo::info {

// The releases whose chips sum to the label's value in some convention; a
// fault where none does.
run_end find_label(const info_options& o, std::FILE* out);

// The words the mode refuses another option in.
std::string not_for_checksum(const char* option);

}  // namespace brenlo::info
