#pragma once
// The listing as one JSON document (its layout is in man brenlo-info),
// written as the walk goes so that memory does not grow with the image.
// Every string in it comes from bytes by one rule (json_text): names, fault
// texts and paths alike, so the document is always whole and valid UTF-8.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checks/test_pattern.h"
#include "report/printer.h"

namespace brenlo::info {

// The bytes read as Latin-1, in UTF-8.
std::string json_text(std::string_view bytes);

// The listing as one JSON document, each record written as it is made.
void print_json(std::FILE* out, const listing& printed);

// --make-pattern: the files written, each with its size.
void print_pattern_json(std::FILE* out, std::uint64_t chip_bytes,
                        const std::vector<written_file>& files);

}  // namespace brenlo::info
