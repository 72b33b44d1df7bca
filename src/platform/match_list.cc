#include "platform/match_list.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "names/name_match.h"
#include "platform/dir_search.h"

namespace brenlo {

std::int32_t entry_time(std::int64_t seconds) {
  if (seconds < INT32_MIN || seconds > INT32_MAX) return -1;
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!local_calendar_time(t, local)) return -1;
  const int year = local.tm_year + 1900;
  if (year < 1970 || year > 2038) return -1;
  return static_cast<std::int32_t>(seconds);
}

void match_list::open() {
  open_ = true;
  matches_.clear();
  next_ = 0;
}

void match_list::add(const char* name, std::uint16_t attrib, std::int32_t time,
                     std::uint32_t size) {
  matches_.push_back({name, attrib, time, size});
}

int match_list::deliver_first(dir_entry& entry) {
  std::sort(matches_.begin(), matches_.end(), [](const match& a, const match& b) {
    return compare_names(a.name.c_str(), b.name.c_str()) < 0;
  });
  return deliver_next(entry) == 0 ? 0 : 1;
}

int match_list::deliver_next(dir_entry& entry) {
  if (!open_ || next_ >= matches_.size()) return -1;
  const match& m = matches_[next_++];
  entry.attrib = m.attrib;
  entry.time = m.time;
  entry.size = m.size;
  std::strncpy(entry.name, m.name.c_str(), dir_entry_name_size - 1);
  entry.name[dir_entry_name_size - 1] = '\0';
  return 0;
}

int match_list::close() {
  if (!open_) return -1;
  open_ = false;
  matches_.clear();
  return 0;
}

}  // namespace brenlo
