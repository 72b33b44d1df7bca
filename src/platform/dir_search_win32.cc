// The directory search on Windows, on FindFirstFileA and FindNextFileA.
// Every match is checked again with brenlo's own matcher, since Windows
// also matches 8.3 short aliases ("*.BIN" finds data.bin2 by its alias
// DATA~1.BIN), and the matches are sorted, since FAT gives directory order:
// so the same folder gives the same image as on POSIX systems.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "brenlo/path_names.h"
#include "names/name_match.h"
#include "platform/dir_search.h"

namespace brenlo {

namespace {

// Seconds since 1970 UTC of a last-write time, taken from the file time
// itself (100 ns ticks since 1601 UTC), so that no daylight-saving offset
// enters; -1 when there is none.
std::int32_t last_write_time(const FILETIME& written) {
  if (written.dwLowDateTime == 0 && written.dwHighDateTime == 0) return -1;
  const std::uint64_t ticks = (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
  constexpr std::int64_t seconds_1601_to_1970 = 11644473600;
  return entry_time(static_cast<std::int64_t>(ticks / 10000000) - seconds_1601_to_1970);
}

}  // namespace

folder_matches search_folder(const char* pattern) {
  folder_matches found;
  const char* name_pattern = last_component(pattern);
  if (*name_pattern == '\0') return found;
  WIN32_FIND_DATAA entry;
  const HANDLE handle = FindFirstFileA(pattern, &entry);
  if (handle == INVALID_HANDLE_VALUE) {
    found.unreadable = GetLastError() == ERROR_ACCESS_DENIED;
    found.error = found.unreadable ? EACCES : ENOENT;
    return found;
  }
  do {
    if (!name_matches(name_pattern, entry.cFileName)) continue;
    const DWORD attrib =
        entry.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : entry.dwFileAttributes;
    found.entries.push_back(make_entry(entry.cFileName, static_cast<std::uint16_t>(attrib),
                                       last_write_time(entry.ftLastWriteTime), entry.nFileSizeLow));
  } while (FindNextFileA(handle, &entry));
  FindClose(handle);
  sort_matches(found.entries);
  return found;
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty() || is_path_separator(folder.back())) return folder + name;
  const std::size_t last = folder.find_last_of("\\/");
  return folder + (last == std::string::npos ? '/' : folder[last]) + name;
}

}  // namespace brenlo
