#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/output_file.h"

namespace brenlo {

namespace {

bool same_handle(HANDLE handle, const file_identity& file) {
  BY_HANDLE_FILE_INFORMATION info;
  return file.known && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         info.dwVolumeSerialNumber == file.volume &&
         ((std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow) == file.index;
}

}  // namespace

std::FILE* open_output_file(const char* name, opened_output& opened) {
  opened = {};
  constexpr int flags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
  int fd = _open(name, flags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
  const bool created = fd >= 0;
  // As "wb" opens it: a device (NUL) too.
  if (fd < 0 && errno == EEXIST)
    fd = _open(name, flags | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) {
    _close(fd);
    if (created) DeleteFileA(name);
    return nullptr;
  }
  opened = {name, identify_stream(file), created};
  return file;
}

std::string file_behind(const char* name) {
  const DWORD attributes = GetFileAttributesA(name);
  if (attributes == INVALID_FILE_ATTRIBUTES) return {};
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return name;
  const HANDLE handle = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  char final_path[MAX_PATH + 8];
  const DWORD length = GetFinalPathNameByHandleA(handle, final_path, sizeof final_path,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(handle);
  if (length == 0 || length >= sizeof final_path) return {};
  // "\\?\C:\..." as the path of a drive reads without its prefix.
  const char* path = final_path;
  if (std::strncmp(path, "\\\\?\\", 4) == 0 && path[4] != '\0' && path[5] == ':') path += 4;
  return path;
}

bool remove_if_same(const char* path, const file_identity& file) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  return same_file(identify_path(path), file) && DeleteFileA(path) != 0;
}

bool empty_if_same(const char* path, const file_identity& file) {
  const HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool emptied = same_handle(handle, file) &&
                       SetFilePointer(handle, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
                       SetEndOfFile(handle) != 0;
  return CloseHandle(handle) != 0 && emptied;
}

// Windows has no file-size limit of a process.
void fail_writes_beyond_size_limit() {}

}  // namespace brenlo
