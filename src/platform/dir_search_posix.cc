// The directory search on POSIX systems. The matching is brenlo's own
// (name_match.h), so patterns behave as on the Windows console: "*.APL"
// finds prog.apl.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "brenlo/path_names.h"
#include "names/name_match.h"
#include "platform/dir_search.h"
#include "platform/match_list.h"

namespace brenlo {

namespace {

void add_match(match_list& matches, const char* name, const struct stat& info) {
  const std::uint16_t attrib = S_ISDIR(info.st_mode)   ? attrib_directory
                               : S_ISREG(info.st_mode) ? 0
                                                       : attrib_device;
  matches.add(name, attrib, entry_time(info.st_mtime), static_cast<std::uint32_t>(info.st_size));
}

}  // namespace

int dir_search::first(const char* pattern, dir_entry& entry) {
  matches_.open();
  const char* name_pattern = last_component(pattern);
  if (*name_pattern == '\0') return 1;

  struct stat info {};
  if (std::strlen(name_pattern) < dir_entry_name_size && stat(pattern, &info) == 0) {
    add_match(matches_, name_pattern, info);
    return matches_.deliver_first(entry);
  }

  const std::string folder_name(pattern, name_pattern);
  // A folder that is not there matches nothing; one that is there but
  // cannot be read must not look like an empty one.
  DIR* folder = opendir(folder_name.empty() ? "." : folder_name.c_str());
  if (folder == nullptr) return errno == ENOENT || errno == ENOTDIR ? 1 : search_unreadable;
  for (;;) {
    errno = 0;
    const dirent* found = readdir(folder);
    if (found == nullptr) break;
    if (!name_matches(name_pattern, found->d_name)) continue;
    // An entry gone since the folder was read, or a dangling link, still
    // goes on: whoever opens it will report it.
    if (fstatat(dirfd(folder), found->d_name, &info, 0) != 0) {
      matches_.add(found->d_name, 0, -1, 0);
    } else {
      add_match(matches_, found->d_name, info);
    }
  }
  const bool read_whole = errno == 0;
  closedir(folder);
  if (!read_whole) {
    matches_.open();  // drops what was read
    return search_unreadable;
  }
  return matches_.deliver_first(entry);
}

file_identity identify_path(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) return {};
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          S_ISREG(info.st_mode)};
}

file_identity identify_stream(std::FILE* stream) {
  struct stat info {};
  if (stream == nullptr || fstat(fileno(stream), &info) != 0) return {};
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          S_ISREG(info.st_mode)};
}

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

bool local_calendar_time(std::time_t t, std::tm& local) {
  return localtime_r(&t, &local) != nullptr;
}
bool utc_calendar_time(std::time_t t, std::tm& utc) { return gmtime_r(&t, &utc) != nullptr; }

bool guard_standard_streams() {
  bool output_missing = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    output_missing = output_missing || fd == STDOUT_FILENO;
    // The lowest free descriptor: this one.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened != fd && opened >= 0) close(opened);
  }
  return output_missing;
}

// POSIX streams make no difference between text and bytes.
void read_as_bytes(std::FILE*) {}

}  // namespace brenlo
