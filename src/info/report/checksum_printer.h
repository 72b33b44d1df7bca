#pragma once
// --checksum's answer as text (a line for each release, chip and
// convention whose sum is the value, or one saying the conventions tried)
// or as the JSON document's "checksum".

#include <cstdio>

#include "checks/label_checksum.h"

namespace brenlo::info {

void print_checksum_text(std::FILE* out, const checksum_answer& answer);
void print_checksum_json(std::FILE* out, const checksum_answer& answer);

}  // namespace brenlo::info
