#pragma once
// The option scanner: single letters in words that begin with "-", several
// letters to a word, "--" ends the options. An option that takes an argument
// must stand alone in its word and takes the next word, whatever it holds.

#include <cstdint>

#include "brenlo/hex.h"

namespace brenlo {

inline constexpr char option_letters[] = "rRsSvVeEhf:F:";

// One scan over a command line; a new scanner starts at word 1.
struct option_scanner {
  int index = 1;              // word being scanned; then the first operand
  int pos = 1;                // next character in that word; 1 = new word
  const char* arg = nullptr;  // argument of the option just returned
  int errors = 0;             // option errors so far, each printed with its line

  // The option letter found, '?' after an error (already printed), or -1
  // when the options have ended.
  int next(int count, char* const words[], const char* options);
};

// Prints "word0: message -- letter"; returns '?'.
int report_option_error(const char* word0, const char* message, int letter);

// The value of SOURCE_DATE_EPOCH as a time limit: a decimal count of seconds
// (digits only, at most 18); anything else, or none, gives no_time_limit.
std::int64_t read_time_limit(const char* text);

}  // namespace brenlo
