#pragma once
// An erased EPROM reads FF in every byte it was not burnt with.

#include <algorithm>
#include <cstddef>

namespace brenlo::info {

inline constexpr unsigned char erased_byte = 0xFF;

// How many bytes from the start are erased: the index of the first one that
// is not, or count.
inline std::size_t erased_prefix(const unsigned char* bytes, std::size_t count) {
  return static_cast<std::size_t>(
      std::find_if(bytes, bytes + count, [](unsigned char b) { return b != erased_byte; }) - bytes);
}

}  // namespace brenlo::info
