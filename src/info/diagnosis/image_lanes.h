#pragma once
// The image's extent split into its even and odd bytes, for the diagnosis:
// read again from its file, or kept as it went by the walk.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

// A lane's bytes, made without zeroing them (the image's size, written
// whole before it is read).
class lane_bytes {
 public:
  // Large lanes in large pages where the system has them: a lane of 50 MiB
  // costs one page fault per 2 MiB rather than per 4 KiB. Only the whole
  // large pages: the rest of a last one would be memory held for nothing.
  void make(std::size_t size) {
    bytes_.reset(static_cast<unsigned char*>(
        ::operator new (std::max<std::size_t>(size, 1), std::align_val_t{large_page_bytes})));
    prefer_large_pages(bytes_.get(), size / large_page_bytes * large_page_bytes);
    size_ = size;
  }
  std::size_t size() const { return size_; }
  unsigned char* data() { return bytes_.get(); }
  const unsigned char* data() const { return bytes_.get(); }
  unsigned char operator[](std::size_t at) const { return bytes_.get()[at]; }

 private:
  struct aligned_delete {
    void operator()(unsigned char* p) const {
      ::operator delete (p, std::align_val_t{large_page_bytes});
    }
  };
  std::unique_ptr<unsigned char, aligned_delete> bytes_;
  std::size_t size_ = 0;
};

// The image's extent split into its even and odd bytes.
struct image_lanes {
  lane_bytes even, odd;
};

// Keeps the image's bytes as they go by the walk, split into its lanes:
// for an image that cannot be read a second time (a stream). Only as far as
// the lanes read back can reach: no byte behind it is ever compared.
class image_keeper : public walk_listener {
 public:
  void keep_at_most(std::uint64_t bytes) { limit_ = bytes; }
  void image_bytes(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override;
  // The lanes of the extent, the rest dropped; what was not kept reads FF.
  image_lanes take(std::uint64_t extent);

 private:
  std::uint64_t limit_ = ~std::uint64_t{0};
  std::vector<unsigned char> even_, odd_;
};

// Reads the image's extent from its file again; false when it cannot.
bool read_image_lanes(const std::string& path, std::uint64_t extent, image_lanes& lanes);

}  // namespace brenlo::info
