#include "brenlo/byte_lanes.h"

namespace brenlo {

// Through pointers of their own, so that the compiler sees no overlap and
// vectorizes both loops at -O3.
void split_lanes(const unsigned char* image, std::size_t pairs, unsigned char* upper,
                 unsigned char* lower) {
  for (std::size_t k = 0; k < pairs; ++k) {
    upper[k] = image[2 * k];
    lower[k] = image[2 * k + 1];
  }
}

void merge_lanes(const unsigned char* upper, const unsigned char* lower, std::size_t pairs,
                 unsigned char* image) {
  for (std::size_t k = 0; k < pairs; ++k) {
    image[2 * k] = upper[k];
    image[2 * k + 1] = lower[k];
  }
}

}  // namespace brenlo
