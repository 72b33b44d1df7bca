#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "brenlo/path_names.h"
#include "platform/whole_output.h"

namespace brenlo {

int write_error(std::FILE* stream) {
  if (errno != 0) return errno;
  // A write cut short at the file-size limit sets no errno of its own.
  rlimit limit{};
  struct stat info {};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<rlim_t>(info.st_size) >= limit.rlim_cur) {
    return EFBIG;
  }
  return ENOSPC;
}

bool whole_output::open(const std::string& path, bool) {
  discard();
  reason_.clear();
  struct stat seen {};
  const bool there = lstat(path.c_str(), &seen) == 0;
  if (!there && errno != ENOENT) {
    fail(errno);
    return false;
  }
  target_ = path;
  if (there && S_ISLNK(seen.st_mode)) {
    // Through the link to what it names, which must be there.
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr || stat(resolved, &seen) != 0) {
      fail(errno);
      std::free(resolved);
      return false;
    }
    target_ = resolved;
    std::free(resolved);
  }
  if (there && S_ISDIR(seen.st_mode)) {
    fail(EISDIR);
    return false;
  }
  if (there && !S_ISREG(seen.st_mode)) {
    // A device or a FIFO: written to as it is.
    file_ = std::fopen(target_.c_str(), "wb");
    if (file_ == nullptr) fail(errno);
    return file_ != nullptr;
  }
  const char* name = last_component(target_.c_str());
  std::string temporary = std::string(target_.c_str(), name) + "." + name + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    fail(errno);
    return false;
  }
  temporary_ = temporary;
  // The mode a new file gets, or the one of the file it replaces.
  mode_t mode = 0;
  if (there) {
    mode = seen.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  file_ = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (file_ == nullptr) {
    fail(errno);
    close(fd);
    discard();
    return false;
  }
  return true;
}

int whole_output::rename_over(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void whole_output::remove_file(const std::string& path) { unlink(path.c_str()); }

}  // namespace brenlo
