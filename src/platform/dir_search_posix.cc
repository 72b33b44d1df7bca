// The directory search on POSIX systems. The matching is brenlo's own
// (name_match.h), so patterns behave as on the Windows console: "*.APL"
// finds prog.apl.

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "input/name_match.h"
#include "input/path_names.h"
#include "platform/dir_search.h"

namespace brenlo {

namespace {

// The matches of the open search, sorted. The vector keeps its capacity from
// search to search, so a run allocates only while folders grow.
struct search_state {
  bool open = false;
  std::string folder;  // the pattern's directory part as typed
  std::vector<std::string> matches;
  std::size_t next = 0;
};

search_state search;

std::int32_t entry_time(time_t seconds) {
  if (seconds < INT32_MIN || seconds > INT32_MAX) return -1;
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return -1;
  const int year = local.tm_year + 1900;
  if (year < 1970 || year > 2038) return -1;
  return static_cast<std::int32_t>(seconds);
}

void fill_entry(const struct stat& info, const char* name, dir_entry& entry) {
  entry.attrib = S_ISDIR(info.st_mode) ? attrib_directory : 0;
  entry.time = entry_time(info.st_mtime);
  entry.size = static_cast<std::uint32_t>(info.st_size);
  std::strncpy(entry.name, name, dir_entry_name_size - 1);
  entry.name[dir_entry_name_size - 1] = '\0';
}

int deliver(dir_entry& entry) {
  if (search.next >= search.matches.size()) return -1;
  const std::string& name = search.matches[search.next++];
  struct stat info {};
  const std::string path = search.folder + name;
  if (stat(path.c_str(), &info) != 0) {
    // Gone since the folder was read, or a dangling link: deliver the name;
    // whoever opens it will report it.
    info = {};
    info.st_mtime = -1;
  }
  fill_entry(info, name.c_str(), entry);
  return 0;
}

}  // namespace

int find_first(const char* pattern, dir_entry& entry) {
  search.open = true;
  search.matches.clear();
  search.next = 0;

  const char* name_pattern = last_component(pattern);
  search.folder.assign(pattern, name_pattern);
  if (*name_pattern == '\0') return 1;

  struct stat info {};
  if (std::strlen(name_pattern) < dir_entry_name_size && stat(pattern, &info) == 0) {
    fill_entry(info, name_pattern, entry);
    return 0;
  }

  DIR* folder = opendir(search.folder.empty() ? "." : search.folder.c_str());
  if (folder == nullptr) return 1;
  while (const dirent* found = readdir(folder)) {
    if (name_matches(name_pattern, found->d_name)) search.matches.emplace_back(found->d_name);
  }
  closedir(folder);
  std::sort(search.matches.begin(), search.matches.end(),
            [](const std::string& a, const std::string& b) {
              return compare_names(a.c_str(), b.c_str()) < 0;
            });
  return deliver(entry) == 0 ? 0 : 1;
}

int find_next(dir_entry& entry) {
  if (!search.open) return -1;
  return deliver(entry);
}

int find_close() {
  if (!search.open) return -1;
  search.open = false;
  search.matches.clear();
  return 0;
}

file_identity identify_path(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) return {};
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

file_identity identify_stream(std::FILE* stream) {
  struct stat info {};
  if (stream == nullptr || fstat(fileno(stream), &info) != 0) return {};
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace brenlo
