// On Windows the temporary file is created with CREATE_NEW and put in place
// with MoveFileEx, which replaces the target in one step.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdint>

#include "platform/whole_output.h"

namespace brenlo {

namespace {

// The C library's number for a system error, for a reason worded as on
// other systems.
int error_number(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

}  // namespace

// The C library sets no errno where a write to a full disk stops short.
int write_error(std::FILE*) { return errno != 0 ? errno : ENOSPC; }

bool whole_output::open(const std::string& path, bool text) {
  discard();
  reason_.clear();
  target_ = path;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    fail(EISDIR);
    return false;
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
      // A device (NUL, COM1) has no attributes to read: written directly.
      file_ = std::fopen(path.c_str(), text ? "w" : "wb");
      if (file_ == nullptr) fail(error_number(error));
      return file_ != nullptr;
    }
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    file_ = std::fopen(path.c_str(), text ? "w" : "wb");
    if (file_ == nullptr) fail(errno);
    return file_ != nullptr;
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%lu-%u.tmp", GetCurrentProcessId(), attempt);
    temporary_ = path + suffix;
    handle = CreateFileA(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    fail(error_number(GetLastError()));
    temporary_.clear();
    return false;
  }
  const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), text ? _O_TEXT : 0);
  file_ = fd < 0 ? nullptr : _fdopen(fd, text ? "w" : "wb");
  if (file_ == nullptr) {
    fail(errno);
    if (fd < 0) {
      CloseHandle(handle);
    } else {
      _close(fd);
    }
    discard();
    return false;
  }
  return true;
}

int whole_output::rename_over(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)
             ? 0
             : error_number(GetLastError());
}

void whole_output::remove_file(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace brenlo
