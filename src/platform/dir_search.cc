#include "platform/dir_search.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "names/name_match.h"
#include "platform/calendar_time.h"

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

dir_entry make_entry(const char* name, std::uint16_t attrib, std::int32_t time,
                     std::uint32_t size) {
  dir_entry entry;
  entry.attrib = attrib;
  entry.time = time;
  entry.size = size;
  std::strncpy(entry.name, name, dir_entry_name_size - 1);
  entry.name[dir_entry_name_size - 1] = '\0';
  return entry;
}

void sort_matches(std::vector<dir_entry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const dir_entry& a, const dir_entry& b) {
    return compare_names(a.name, b.name) < 0;
  });
}

}  // namespace brenlo
