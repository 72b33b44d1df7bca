#include <cstdlib>

#include "platform/large_memory.h"

namespace brenlo {

// Large pages need a privilege on Windows: the usual ones serve.
void* allocate_large(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void free_large(void* memory) { std::free(memory); }

}  // namespace brenlo
