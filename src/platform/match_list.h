#pragma once
// The matches of one directory search, delivered in name order. Every
// platform's search fills one, so that delivery, order and the end of a
// search behave the same everywhere. The storage keeps its capacity from
// search to search: a run allocates only while folders grow.

#include <cstdint>
#include <string>
#include <vector>

#include "brenlo/dir_entry.h"

namespace brenlo {

// A file time in seconds since 1970 UTC as a dir_entry keeps it: -1 when it
// does not fit 32 bits or its year in local time lies outside 1970 to 2038.
std::int32_t entry_time(std::int64_t seconds);

class match_list {
 public:
  // Begins a new search with no matches.
  void open();
  void add(const char* name, std::uint16_t attrib, std::int32_t time, std::uint32_t size);
  // Sorts the matches (compare_names) and fills entry with the first:
  // 0, or 1 when there is none.
  int deliver_first(dir_entry& entry);
  // The next match: 0, or -1 at the end or when no search is open.
  int deliver_next(dir_entry& entry);
  // Ends the search: 0, or -1 when none was open.
  int close();

 private:
  struct match {
    std::string name;
    std::uint16_t attrib;
    std::int32_t time;
    std::uint32_t size;
  };
  bool open_ = false;
  std::vector<match> matches_;
  std::size_t next_ = 0;
};

}  // namespace brenlo
