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
#include "platform/match_list.h"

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

int dir_search::first(const char* pattern, dir_entry& entry) {
  matches_.open();
  const char* name_pattern = last_component(pattern);
  if (*name_pattern == '\0') return 1;
  WIN32_FIND_DATAA found;
  const HANDLE handle = FindFirstFileA(pattern, &found);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_ACCESS_DENIED ? search_unreadable : 1;
  }
  do {
    if (!name_matches(name_pattern, found.cFileName)) continue;
    const DWORD attrib =
        found.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : found.dwFileAttributes;
    matches_.add(found.cFileName, static_cast<std::uint16_t>(attrib),
                 last_write_time(found.ftLastWriteTime), found.nFileSizeLow);
  } while (FindNextFileA(handle, &found));
  FindClose(handle);
  return matches_.deliver_first(entry);
}

namespace {

file_identity identify_handle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return {};
  return {true, info.dwVolumeSerialNumber,
          (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
          GetFileType(handle) == FILE_TYPE_DISK &&
              (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0};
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

output_folder::~output_folder() = default;

bool output_folder::open(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  path_ = path;
  if (!path_.empty() && !is_path_separator(path_.back())) path_ += '\\';
  return true;
}

output_folder::entry output_folder::what_is(const char* name) const {
  const DWORD attributes = GetFileAttributesA((path_ + name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? entry::none
                                                                          : entry::unknown;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return entry::link;
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return entry::other;
  return entry::file;
}

bool output_folder::remove(const char* name) const {
  const std::string path = path_ + name;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // A link to a folder is removed as a folder, the link itself.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return RemoveDirectoryA(path.c_str()) != 0;
  }
  return DeleteFileA(path.c_str()) != 0;
}

std::FILE* output_folder::create(const char* name) const {
  // CREATE_NEW fails on anything there, a dangling link too; the reparse
  // flag keeps the call from following one.
  const HANDLE handle = CreateFileA((path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
  return file;
}

bool output_folder::set_time(std::FILE* file, std::int32_t seconds) {
  if (std::fflush(file) != 0) return false;
  // 100 ns ticks since 1601 UTC.
  constexpr std::int64_t seconds_1601_to_1970 = 11644473600;
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(std::int64_t{seconds} + seconds_1601_to_1970) * 10000000u;
  FILETIME written;
  written.dwLowDateTime = static_cast<DWORD>(ticks);
  written.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return SetFileTime(handle, nullptr, &written, &written) != 0;
}

path_kind kind_of(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return path_kind::missing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return path_kind::folder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? path_kind::other : path_kind::file;
}

std::FILE* open_regular_file(const char* path, path_kind& kind) {
  kind = kind_of(path);
  if (kind != path_kind::file) {
    errno = kind == path_kind::folder ? EISDIR : kind == path_kind::other ? ENXIO : ENOENT;
    return nullptr;
  }
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    kind = path_kind::missing;
    return nullptr;
  }
  // The handle itself says whether it is a file on a disk.
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    std::fclose(file);
    kind = path_kind::other;
    errno = ENXIO;
    return nullptr;
  }
  return file;
}

bool local_calendar_time(std::time_t t, std::tm& local) { return localtime_s(&local, &t) == 0; }
bool utc_calendar_time(std::time_t t, std::tm& utc) { return gmtime_s(&utc, &t) == 0; }

// A Windows process started without a stream has none to give away: its
// files never take the console's handles, and writes to a missing
// standard output fail and are said like any failed write.
bool guard_standard_streams() { return false; }

void read_as_bytes(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace brenlo
