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

// The whole text, however long the paths in it.
template <typename... Args>
std::string fill_in(const char* pattern, Args... args) {
  const int length = std::snprintf(nullptr, 0, pattern, args...);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, args...);
  text.pop_back();
  return text;
}

// A count in the form of its number: the singular where it is 1.
inline std::string counted(const char* const (&forms)[2], std::uint64_t n) {
  return fill_in(forms[n == 1 ? 0 : 1], number(n));
}

}  // namespace brenlo::info
