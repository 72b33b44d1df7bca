#pragma once
// The walk's events handed on to every check and to the printer, in the
// order they were added. The list is also where every check reports its
// faults and warnings, so that each reaches all listeners (the printer says
// it, the extractor leaves a damaged record alone) and the run can tell
// whether there was any.

#include <vector>

#include "info/record_walk.h"

namespace brenlo::info {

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
  void fault(std::uint64_t offset, const std::string& what) override {
    ++faults_;
    for (walk_listener* l : listeners_) l->fault(offset, what);
  }
  void warning(std::uint64_t offset, const std::string& what) override {
    for (walk_listener* l : listeners_) l->warning(offset, what);
  }

  bool found_faults() const { return faults_ > 0; }

 private:
  std::vector<walk_listener*> listeners_;
  unsigned long long faults_ = 0;
};

}  // namespace brenlo::info
