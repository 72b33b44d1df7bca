#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>

#include "brenlo/path_names.h"
#include "platform/output_folder.h"

namespace brenlo {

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

}  // namespace brenlo
