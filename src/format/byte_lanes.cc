#include "brenlo/byte_lanes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brenlo {

// Through pointers of their own, so that the compiler sees no overlap and
// vectorizes both loops at -O3; the split, which compilers vectorize
// poorly, is written out for SSE2: 16 pairs at a time, the even bytes
// masked, the odd ones shifted down, each packed back to bytes.
void split_lanes(const unsigned char* image, std::size_t pairs, unsigned char* upper,
                 unsigned char* lower) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i low_bytes = _mm_set1_epi16(0x00FF);
  for (; k + 16 <= pairs; k += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + 2 * k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(image + 2 * k + 16));
    const __m128i even = _mm_packus_epi16(_mm_and_si128(a, low_bytes), _mm_and_si128(b, low_bytes));
    const __m128i odd = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(upper + k), even);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lower + k), odd);
  }
#endif
  for (; k < pairs; ++k) {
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
