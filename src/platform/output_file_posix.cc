#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/output_file.h"

namespace brenlo {

namespace {

bool is_file(const struct stat& info, const file_identity& file) {
  return S_ISREG(info.st_mode) && file.known &&
         static_cast<std::uint64_t>(info.st_dev) == file.volume &&
         static_cast<std::uint64_t>(info.st_ino) == file.index;
}

}  // namespace

std::FILE* open_output_file(const char* name, opened_output& opened) {
  opened = {};
  constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  int fd = open(name, flags | O_CREAT | O_EXCL, 0666);
  bool created = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = open(name, flags | O_TRUNC);
  // EEXIST, then ENOENT: a link whose target is not there, made through it.
  if (fd < 0 && errno == ENOENT) {
    fd = open(name, flags | O_CREAT | O_TRUNC, 0666);
    created = fd >= 0;
  }
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    if (created) unlink(name);
    return nullptr;
  }
  opened = {name, identify_stream(file), created};
  return file;
}

std::string file_behind(const char* name) {
  struct stat info {};
  if (lstat(name, &info) != 0) return {};
  if (!S_ISLNK(info.st_mode)) return name;
  char* resolved = realpath(name, nullptr);
  const std::string path = resolved != nullptr ? resolved : "";
  std::free(resolved);
  return path;
}

bool remove_if_same(const char* path, const file_identity& file) {
  struct stat info {};
  return lstat(path, &info) == 0 && is_file(info, file) && unlink(path) == 0;
}

bool empty_if_same(const char* path, const file_identity& file) {
  // Not blocking: whatever took the name since may be a FIFO.
  const int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  const bool emptied = fstat(fd, &info) == 0 && is_file(info, file) && ftruncate(fd, 0) == 0;
  return close(fd) == 0 && emptied;
}

void fail_writes_beyond_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace brenlo
