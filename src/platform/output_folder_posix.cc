#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/output_folder.h"

namespace brenlo {

output_folder::~output_folder() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

bool output_folder::open(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  handle_ = fd;
  return true;
}

output_folder::entry output_folder::what_is(const char* name) const {
  struct stat info {};
  if (fstatat(static_cast<int>(handle_), name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? entry::none : entry::unknown;
  }
  if (S_ISLNK(info.st_mode)) return entry::link;
  return S_ISREG(info.st_mode) ? entry::file : entry::other;
}

bool output_folder::remove(const char* name) const {
  return unlinkat(static_cast<int>(handle_), name, 0) == 0;
}

std::FILE* output_folder::create(const char* name) const {
  const int fd = openat(static_cast<int>(handle_), name,
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) close(fd);
  return file;
}

bool output_folder::set_time(std::FILE* file, std::int32_t seconds) {
  if (std::fflush(file) != 0) return false;
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  return futimens(fileno(file), times) == 0;
}

}  // namespace brenlo
