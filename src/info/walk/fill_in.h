#pragma once
// The texts are printf patterns (each layer's messages header) filled
// in here.

#include <cstdint>
#include <cstdio>
#include <string>

// The printf that fill_in calls: on Windows mingw's own (GNU formats, as
// __USE_MINGW_ANSI_STDIO asks), where plain printf would mean msvcrt's.
#ifdef __MINGW_PRINTF_FORMAT
#define BRENLO_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define BRENLO_PRINTF_FORMAT printf
#endif

namespace brenlo::info {

// Every number goes to the patterns as %llx or %llu: offsets past 4 GiB
// print whole on Windows too, whose long has 32 bits.
inline unsigned long long number(std::uint64_t v) { return v; }

// The whole text, however long the paths in it. A C variadic function, so
// that the compiler checks each pattern against its arguments as printf's.
[[gnu::format(BRENLO_PRINTF_FORMAT, 1, 2)]] std::string fill_in(const char* pattern, ...);

// A count in the form of its number: the singular where it is 1. The forms
// are a template's, so that the compiler sees both patterns.
template <const auto& forms>
std::string counted(std::uint64_t n) {
  return fill_in(n == 1 ? forms[0] : forms[1], number(n));
}

}  // namespace brenlo::info
