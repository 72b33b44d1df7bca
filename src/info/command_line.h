#pragma once
// brenlo-info's command line: the options read into info_options, then the
// run. Only main ends the process.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace brenlo::info {

// A hex number from 0 to ffffffff, with or without 0x: the value as it is
// written. Nothing for any other text.
std::optional<std::uint32_t> read_hex_number(const std::string& text);

// Reads the command line and runs; help, version and the listing to out,
// errors to err. The exit status.
int info_main(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

}  // namespace brenlo::info
