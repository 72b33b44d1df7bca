#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_kind.h"

namespace brenlo {

path_kind kind_of(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) return path_kind::missing;
  if (S_ISREG(info.st_mode)) return path_kind::file;
  return S_ISDIR(info.st_mode) ? path_kind::folder : path_kind::other;
}

std::FILE* open_regular_file(const char* path, path_kind& kind) {
  // Not blocking, so that a FIFO without a writer opens at once.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    kind = path_kind::missing;
    return nullptr;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    kind = path_kind::missing;  // it could not be told: a read error
    return nullptr;
  }
  const bool regular = S_ISREG(info.st_mode);
  kind = regular ? path_kind::file : S_ISDIR(info.st_mode) ? path_kind::folder : path_kind::other;
  // O_NONBLOCK does nothing to the reads of a regular file: it stays.
  std::FILE* file = regular ? fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    errno = regular ? error : (kind == path_kind::folder ? EISDIR : ENXIO);
    if (regular) kind = path_kind::missing;  // a file, but it could not be opened
  }
  return file;
}

file_identity identify_path(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) {
    file_identity unknown;
    unknown.absent = errno == ENOENT || errno == ENOTDIR;
    return unknown;
  }
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          S_ISREG(info.st_mode)};
}

file_identity identify_stream(std::FILE* stream) {
  struct stat info {};
  if (stream == nullptr || fstat(fileno(stream), &info) != 0) return {};
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          S_ISREG(info.st_mode)};
}

std::string path_spelling(const std::string& path) {
  const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
  return (normal.has_filename() ? normal : normal.parent_path()).generic_string();
}

}  // namespace brenlo
