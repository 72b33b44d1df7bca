// The directory search on Windows, on FindFirstFileA and FindNextFileA.
// Every match is checked again with brenlo's own matcher, since Windows
// also matches 8.3 short aliases ("*.BIN" finds data.bin2 by its alias
// DATA~1.BIN), and the matches are sorted, since FAT gives directory order:
// so the same folder gives the same image as on POSIX systems.

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "input/name_match.h"
#include "input/path_names.h"
#include "platform/dir_search.h"

namespace brenlo {

namespace {

struct match {
  std::string name;
  std::uint16_t attrib;
  std::int32_t time;
  std::uint32_t size;
};

// The matches of the open search, sorted; the vector keeps its capacity.
struct search_state {
  bool open = false;
  std::vector<match> matches;
  std::size_t next = 0;
};

search_state search;

// Seconds since 1970 UTC of a last-write time, through the local calendar
// time as the console's C library converts it; -1 when there is none.
std::int32_t entry_time(const FILETIME& written) {
  if (written.dwLowDateTime == 0 && written.dwHighDateTime == 0) return -1;
  FILETIME local;
  SYSTEMTIME calendar;
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &calendar)) {
    return -1;
  }
  if (calendar.wYear < 1970 || calendar.wYear > 2038) return -1;
  std::tm fields{};
  fields.tm_year = calendar.wYear - 1900;
  fields.tm_mon = calendar.wMonth - 1;
  fields.tm_mday = calendar.wDay;
  fields.tm_hour = calendar.wHour;
  fields.tm_min = calendar.wMinute;
  fields.tm_sec = calendar.wSecond;
  fields.tm_isdst = -1;
  const std::time_t seconds = std::mktime(&fields);
  if (seconds == static_cast<std::time_t>(-1) || seconds < INT32_MIN || seconds > INT32_MAX) {
    return -1;
  }
  return static_cast<std::int32_t>(seconds);
}

match match_of(const WIN32_FIND_DATAA& found) {
  DWORD attrib = found.dwFileAttributes;
  if (attrib == FILE_ATTRIBUTE_NORMAL) attrib = 0;
  return {found.cFileName, static_cast<std::uint16_t>(attrib), entry_time(found.ftLastWriteTime),
          found.nFileSizeLow};
}

int deliver(dir_entry& entry) {
  if (search.next >= search.matches.size()) return -1;
  const match& m = search.matches[search.next++];
  entry.attrib = m.attrib;
  entry.time = m.time;
  entry.size = m.size;
  std::strncpy(entry.name, m.name.c_str(), dir_entry_name_size - 1);
  entry.name[dir_entry_name_size - 1] = '\0';
  return 0;
}

}  // namespace

int find_first(const char* pattern, dir_entry& entry) {
  search.open = true;
  search.matches.clear();
  search.next = 0;

  const char* name_pattern = last_component(pattern);
  if (*name_pattern == '\0') return 1;
  WIN32_FIND_DATAA found;
  const HANDLE handle = FindFirstFileA(pattern, &found);
  if (handle == INVALID_HANDLE_VALUE) return 1;
  do {
    if (name_matches(name_pattern, found.cFileName)) search.matches.push_back(match_of(found));
  } while (FindNextFileA(handle, &found));
  FindClose(handle);
  std::sort(search.matches.begin(), search.matches.end(), [](const match& a, const match& b) {
    return compare_names(a.name.c_str(), b.name.c_str()) < 0;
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

namespace {

file_identity identify_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return {};
  return {true, info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace

file_identity identify_path(const char* path) {
  const HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  const file_identity identity = identify_handle(handle);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return identity;
}

file_identity identify_stream(std::FILE* stream) {
  if (stream == nullptr) return {};
  return identify_handle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

}  // namespace brenlo
