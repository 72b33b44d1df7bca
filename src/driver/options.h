#pragma once
// The option scanner: single letters in words that begin with "-", several
// letters to a word, "--" ends the options. An option that takes an argument
// must stand alone in its word and takes the next word, whatever it holds.

#include <cstdint>

#include "brenlo/hex_address.h"

namespace brenlo {

inline constexpr char option_letters[] = "rRsSvVhf:F:";

// Scanner state; one scan per process.
extern int option_index;        // word being scanned; then the first operand
extern int option_pos;          // next character in that word; 1 = new word
extern const char* option_arg;  // argument of the option just returned

// The option letter found, '?' after an error (already printed), or -1 when
// the options have ended.
int next_option(int count, char* const words[], const char* options);

// Prints "word0: message -- letter"; returns '?'.
int report_option_error(const char* word0, const char* message, int letter);

// The value of SOURCE_DATE_EPOCH as a time limit: a decimal count of seconds
// (digits only, at most 18); anything else, or none, gives no_time_limit.
std::int64_t read_time_limit(const char* text);

// Puts the scanner back to its initial state, for a second scan.
void restart_option_scan();

}  // namespace brenlo
