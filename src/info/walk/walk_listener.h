#pragma once
// The walk's events, and the list that hands them on to every check and to
// the printer in the order they were added. Faults do not travel this way:
// they go to a fault_sink (fault_sink.h).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "walk/record_info.h"

namespace brenlo::info {

// Every event of a walk; a listener overrides those it needs.
class walk_listener {
 public:
  virtual ~walk_listener() = default;
  // Every byte fed, in order, before the walk looks at it.
  virtual void image_bytes(std::uint64_t /*offset*/, const unsigned char*, std::size_t) {}
  // A header passed its checks; the body follows in record_body calls.
  virtual void record_started(const record_info&) {}
  // Body bytes in order, the pad byte left out.
  virtual void record_body(const record_info&, const unsigned char*, std::size_t) {}
  // The whole record was there.
  virtual void record_ended(const record_info&) {}
};

class listener_list : public walk_listener {
 public:
  void add(walk_listener& listener) { listeners_.push_back(&listener); }

  void image_bytes(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override {
    for (walk_listener* l : listeners_) l->image_bytes(offset, bytes, count);
  }
  void record_started(const record_info& record) override {
    for (walk_listener* l : listeners_) l->record_started(record);
  }
  void record_body(const record_info& record, const unsigned char* bytes,
                   std::size_t count) override {
    for (walk_listener* l : listeners_) l->record_body(record, bytes, count);
  }
  void record_ended(const record_info& record) override {
    for (walk_listener* l : listeners_) l->record_ended(record);
  }

 private:
  std::vector<walk_listener*> listeners_;
};

}  // namespace brenlo::info
