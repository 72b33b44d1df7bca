#pragma once
// An erased EPROM reads FF in every byte it was not burnt with. A
// programmer whose buffer is larger than the chip pads the read with a
// value of its own (--fill): behind the image that counts as erased too.

#include <algorithm>
#include <cstddef>

namespace brenlo::info {

inline constexpr unsigned char erased_byte = 0xFF;

inline bool reads_erased(unsigned char b, unsigned char fill) {
  return b == erased_byte || b == fill;
}

// How many bytes from the start are erased (FF or fill): the index of the
// first one that is not, or count.
inline std::size_t erased_prefix(const unsigned char* bytes, std::size_t count,
                                 unsigned char fill = erased_byte) {
  return static_cast<std::size_t>(
      std::find_if(bytes, bytes + count,
                   [fill](unsigned char b) { return !reads_erased(b, fill); }) -
      bytes);
}

}  // namespace brenlo::info
