#include <sys/mman.h>

#include <cstdlib>

#include "platform/large_memory.h"

namespace brenlo {

namespace {

constexpr std::size_t large_page = std::size_t{2} << 20;

// From half a large page on, the memory is whole large pages: the part of
// the last one not used costs its clearing once, less than the small
// pages' faults (100 images of 1 MiB read in small pages: 26,000 faults).
constexpr std::size_t in_large_pages = large_page / 2;

}  // namespace

void* allocate_large(std::size_t bytes) {
  if (bytes < in_large_pages) return std::malloc(bytes == 0 ? 1 : bytes);
  const std::size_t whole = (bytes + large_page - 1) / large_page * large_page;
  void* memory = nullptr;
  if (whole < bytes || posix_memalign(&memory, large_page, whole) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
  // A hint only: where it is refused, the pages are the usual ones.
  (void)madvise(memory, whole, MADV_HUGEPAGE);
#endif
  return memory;
}

void free_large(void* memory) { std::free(memory); }

}  // namespace brenlo
