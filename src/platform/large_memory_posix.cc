#include <sys/mman.h>

#include <cstdlib>

#include "platform/large_memory.h"

namespace brenlo {

namespace {

constexpr std::size_t large_page = std::size_t{2} << 20;

}  // namespace

void* allocate_large(std::size_t bytes) {
  if (bytes < large_page) return std::malloc(bytes == 0 ? 1 : bytes);
  void* memory = nullptr;
  if (posix_memalign(&memory, large_page, bytes) != 0) return nullptr;
#ifdef MADV_HUGEPAGE
  // A hint only: where it is refused, the pages are the usual ones.
  (void)madvise(memory, bytes / large_page * large_page, MADV_HUGEPAGE);
#endif
  return memory;
}

void free_large(void* memory) { std::free(memory); }

}  // namespace brenlo
