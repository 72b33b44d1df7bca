#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>

#include "brenlo/path_names.h"

#include "platform/file_kind.h"

namespace brenlo {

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
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    file_identity unknown;
    unknown.absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return unknown;
  }
  const file_identity identity = identify_handle(handle);
  CloseHandle(handle);
  return identity;
}

file_identity identify_stream(std::FILE* stream) {
  if (stream == nullptr) return {};
  return identify_handle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

std::string path_spelling(const std::string& path) {
  const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
  return folded_name((normal.has_filename() ? normal : normal.parent_path()).generic_string());
}

}  // namespace brenlo
