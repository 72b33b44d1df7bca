#pragma once
// The records the walk found, in order. Each is kept as where it lies and
// what the walk found of it, 8 bytes, so that a million records of 32
// bytes take 8 MB beside the 32 MB they lie in; what it holds (its name,
// time and size, a converted program's fields) is read from its header
// whenever it is asked for. The list is valid while the bytes it was
// walked over are held.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

#include "walk/record_info.h"

namespace brenlo::info {

class record_list {
 public:
  record_list() = default;
  explicit record_list(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The record as its header and body hold it.
  record_info operator[](std::size_t i) const;
  record_info front() const { return (*this)[0]; }
  record_info back() const { return (*this)[size() - 1]; }
  // Where record i lies and where it ends, read without the rest of it.
  std::uint64_t offset_of(std::size_t i) const { return entries_[i].offset; }
  std::uint64_t end_of(std::size_t i) const;
  // Record i's name as its field holds it: up to its NUL, or all of it.
  std::string_view name_of(std::size_t i) const;

  // The records in order, each read as it is reached.
  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = record_info;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = record_info;

    iterator() = default;
    iterator(const record_list* list, std::size_t i) : list_(list), i_(i) {}
    record_info operator*() const { return (*list_)[i_]; }
    iterator& operator++() {
      ++i_;
      return *this;
    }
    iterator operator++(int) {
      iterator was = *this;
      ++i_;
      return was;
    }
    bool operator==(const iterator& other) const { return i_ == other.i_; }

   private:
    const record_list* list_ = nullptr;
    std::size_t i_ = 0;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, size()}; }

  // The walk keeps each whole record it takes.
  void reserve(std::size_t records) { entries_.reserve(records); }
  void push_back(const record_info& record);

 private:
  // Images are at most 512 MiB (two lanes of input_limit merged): an
  // offset fits 32 bits.
  struct entry {
    std::uint32_t offset;
    bool faulty;
    bool resynced;
  };
  std::span<const unsigned char> bytes_;
  std::vector<entry> entries_;
};

// The index of the record an image offset lies in (of the records in
// order, each ending where the next begins), or of the first behind it:
// records.size() behind them all.
std::size_t record_at(const record_list& records, std::uint64_t offset);

}  // namespace brenlo::info
