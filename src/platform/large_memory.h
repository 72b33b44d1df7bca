#pragma once
// Memory for an input read whole (a few MiB to 256 MiB): where the system
// has large pages it is asked for them, from 1 MiB on in whole ones, so
// that filling it costs a page fault per 2 MiB rather than per 4 KiB. On
// the machines brenlo-info runs on a fault costs about as much as reading
// 40 KiB, and an image of 16 MiB would cost four thousand of them
// (docs/performance.md).

#include <cstddef>
#include <new>

namespace brenlo {

// bytes of memory, not cleared; nullptr when none can be had.
void* allocate_large(std::size_t bytes);
void free_large(void* memory);

// The same as an allocator, for a vector of bytes whose growth is not
// cleared.
template <typename T>
struct large_allocator {
  using value_type = T;
  large_allocator() = default;
  template <typename U>
  large_allocator(const large_allocator<U>&) {}  // NOLINT: as std::allocator converts
  T* allocate(std::size_t n) {
    void* memory = allocate_large(n * sizeof(T));
    if (memory == nullptr) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  void deallocate(T* p, std::size_t) { free_large(p); }
  // Grown bytes are left as they are (not cleared): the read writes them.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
  template <typename U>
  bool operator==(const large_allocator<U>&) const {
    return true;
  }
};

}  // namespace brenlo
