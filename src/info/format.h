#pragma once
// The fault and warning texts are printf patterns (info_messages.h) filled
// in here.

#include <cstdint>
#include <cstdio>
#include <string>

namespace brenlo::info {

// Every number goes to the patterns as %llx or %llu: offsets past 4 GiB
// print whole on Windows too, whose long has 32 bits.
inline unsigned long long number(std::uint64_t v) { return v; }

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

}  // namespace brenlo::info
