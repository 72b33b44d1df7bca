#pragma once
// Memory for what a run builds up and keeps to its end (--where's answers,
// the addresses of a crash log): handed out from large blocks that are
// only let go with the arena, in large pages where the system has them.
// Ten thousand answers then cost a few page faults rather than a thousand,
// on machines where a page fault costs as much as printing a line.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory_resource>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/dir_search.h"

namespace brenlo::info {

// The arena: blocks of whole large pages, each aligned to one, handed out
// from the front; a block is only let go with the arena. A block is large
// (16 MiB at least), and only the pages of it that are touched are memory:
// a large page is cleared whole when it is first touched, so the pieces
// lie close together rather than each new block begun on a page of its
// own.
class arena : public std::pmr::memory_resource {
 public:
  arena() = default;
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;
  ~arena() override {
    for (void* block : blocks_) ::operator delete (block, std::align_val_t{large_page_bytes});
  }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    std::size_t at = (used_ + alignment - 1) / alignment * alignment;
    if (blocks_.empty() || at + bytes > size_) {
      size_ = std::max((bytes + large_page_bytes - 1) / large_page_bytes * large_page_bytes,
                       block_bytes);
      void* block = ::operator new (size_, std::align_val_t{large_page_bytes});
      blocks_.push_back(block);
      prefer_large_pages(block, size_);
      at = 0;
    }
    used_ = at + bytes;
    return static_cast<char*>(blocks_.back()) + at;
  }
  // The last piece handed out may be handed out again (a vector grown
  // in place of the one before it); no other.
  void do_deallocate(void* p, std::size_t bytes, std::size_t) override {
    if (!blocks_.empty() &&
        static_cast<char*>(p) + bytes == static_cast<char*>(blocks_.back()) + used_) {
      used_ -= bytes;
    }
  }
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  static constexpr std::size_t block_bytes = std::size_t{16} << 20;
  std::vector<void*> blocks_;
  std::size_t size_ = 0, used_ = 0;  // of the last block
};

// An allocator from an arena, or from new where it has none. Containers
// moved keep their memory: the allocator goes with them.
template <typename T>
class arena_allocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  arena_allocator() = default;
  explicit arena_allocator(arena& a) : memory_(&a) {}
  template <typename U>
  arena_allocator(const arena_allocator<U>& other) : memory_(other.memory()) {}  // NOLINT

  T* allocate(std::size_t n) {
    return static_cast<T*>(memory_->allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) { memory_->deallocate(p, n * sizeof(T), alignof(T)); }
  std::pmr::memory_resource* memory() const { return memory_; }

  template <typename U>
  bool operator==(const arena_allocator<U>& other) const {
    return memory_ == other.memory();
  }

 private:
  std::pmr::memory_resource* memory_ = std::pmr::new_delete_resource();
};

template <typename T>
using arena_vector = std::vector<T, arena_allocator<T>>;
// Grown in pieces, none moved: what is gathered without knowing how much.
template <typename T>
using arena_deque = std::deque<T, arena_allocator<T>>;
using arena_string = std::basic_string<char, std::char_traits<char>, arena_allocator<char>>;

}  // namespace brenlo::info
