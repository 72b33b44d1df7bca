/*
 * Checks every path that the linked code passes to the wrapped C library calls, while a folder is
 * set by confine_paths_to, and aborts the process when a path resolves outside it. It also records
 * the full paths of files opened for reading. Each __wrap_ function first passes its path to check
 * and then calls the library's own __real_ function. check joins a relative path to its
 * descriptor's folder or the current one, drops . and .. with plain, and tests the result against
 * the confined prefix. confine_paths_to starts a watch and clears the record, files_read returns
 * the record, and free_paths stops the watch without clearing it.
 */
#include "confined_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace brenlo::fuzz {

namespace {

// Always held in plain form, so that it compares directly with each plain full path that check
// builds.
std::string confined;  // empty: not watching
// The plain full paths of files opened for reading since the last confine_paths_to, in call order,
// with duplicates kept.
std::vector<std::string> read;

// For AT_FDCWD this is the current folder, otherwise the target of the descriptor's /proc/self/fd
// link. If either lookup fails it is empty, and check then takes the path from the root.
std::string folder_of(int dirfd) {
  char path[4096];
  if (dirfd == AT_FDCWD) return getcwd(path, sizeof path) != nullptr ? path : "";
  const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
  const ssize_t length = readlink(link.c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : "";
}

// The path with its . and .. taken away as the system takes them (the run
// folder holds no links).
std::string plain(const std::string& path) {
  // For example, "/w/run/./a/../b//c" gives "/w/run/b/c". A ".." at the root is dropped, and an
  // empty result becomes "/".
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const std::string_view part : parts) out.append("/").append(part);
  return out.empty() ? "/" : out;
}

// The prefix is compared with confined plus "/", so "/w/run2" does not pass for "/w/run". A null
// path, or no watch, passes unchecked.
void check(const char* function, int dirfd, const char* path, bool reads = false) {
  if (confined.empty() || path == nullptr) return;
  const std::string full =
      plain(path[0] == '/' ? std::string(path) : folder_of(dirfd) + "/" + path);
  if (full == confined || full.compare(0, confined.size() + 1, confined + "/") == 0) {
    if (reads) read.push_back(full);
    return;
  }
  confined.clear();  // libFuzzer writes the finding
  std::fprintf(stderr, "invariant broken: %s of a path outside the run folder: %s (%s)\n", function,
               path, full.c_str());
  std::abort();
}

// A file opened to be read from, not a folder opened to work in.
bool reads_file(int flags) { return (flags & O_ACCMODE) == O_RDONLY && (flags & O_DIRECTORY) == 0; }

}  // namespace

// Because the folder is made plain, "/w/run/" and "/w/run/." watch the same folder.
void confine_paths_to(const std::string& folder) {
  confined = plain(folder);
  read.clear();
}

const std::vector<std::string>& files_read() { return read; }

// Only stops the checks: files_read still returns what this watch recorded.
void free_paths() { confined.clear(); }

}  // namespace brenlo::fuzz

using brenlo::fuzz::check;
using brenlo::fuzz::reads_file;

// The C library's functions, each checked and then called: references to
// them in the linked code lead here (-Wl,--wrap=NAME), __real_NAME is the
// library's own.
extern "C" {

std::FILE* __real_fopen(const char*, const char*);
std::FILE* __real_freopen(const char*, const char*, std::FILE*);
int __real_open(const char*, int, ...);
int __real_openat(int, const char*, int, ...);
DIR* __real_opendir(const char*);
int __real_stat(const char*, struct stat*);
int __real_lstat(const char*, struct stat*);
int __real_fstatat(int, const char*, struct stat*, int);
int __real_access(const char*, int);
int __real_mkstemp(char*);
char* __real_realpath(const char*, char*);
int __real_remove(const char*);
int __real_rename(const char*, const char*);
int __real_renameat(int, const char*, int, const char*);
int __real_unlink(const char*);
int __real_unlinkat(int, const char*, int);
int __real_mkdir(const char*, mode_t);
int __real_mkdirat(int, const char*, mode_t);
int __real_rmdir(const char*);
int __real_truncate(const char*, off_t);

std::FILE* __wrap_fopen(const char* path, const char* mode) {
  // Counted as a read only when the mode has none of w, a or +, so "r+" and "a" opens are checked
  // but not recorded.
  check("fopen", AT_FDCWD, path,
        mode != nullptr && std::string_view(mode).find_first_of("wa+") == std::string_view::npos);
  return __real_fopen(path, mode);
}

std::FILE* __wrap_freopen(const char* path, const char* mode, std::FILE* stream) {
  // Checked but never recorded as a read, whatever its mode.
  check("freopen", AT_FDCWD, path);
  return __real_freopen(path, mode, stream);
}

int __wrap_open(const char* path, int flags, ...) {
  check("open", AT_FDCWD, path, reads_file(flags));
  va_list rest;
  va_start(rest, flags);
  // The mode argument is passed only with O_CREAT or O_TMPFILE, so it is fetched only then and
  // otherwise given on as 0.
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return __real_open(path, flags, mode);
}

int __wrap_openat(int dirfd, const char* path, int flags, ...) {
  check("openat", dirfd, path, reads_file(flags));
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return __real_openat(dirfd, path, flags, mode);
}

DIR* __wrap_opendir(const char* path) {
  check("opendir", AT_FDCWD, path);
  return __real_opendir(path);
}

int __wrap_stat(const char* path, struct stat* info) {
  check("stat", AT_FDCWD, path);
  return __real_stat(path, info);
}

int __wrap_lstat(const char* path, struct stat* info) {
  check("lstat", AT_FDCWD, path);
  return __real_lstat(path, info);
}

int __wrap_fstatat(int dirfd, const char* path, struct stat* info, int flags) {
  // A folder's listing holds its . and .. (a pattern * matches them), which
  // the search looks at to pass them over: no file of theirs is read.
  const std::string_view name = path != nullptr ? path : "";
  // An empty name, as with AT_EMPTY_PATH on a descriptor, is not checked either.
  if (name != "." && name != ".." && !name.empty()) check("fstatat", dirfd, path);
  return __real_fstatat(dirfd, path, info, flags);
}

int __wrap_access(const char* path, int how) {
  check("access", AT_FDCWD, path);
  return __real_access(path, how);
}

// The template is checked as given, before its trailing characters are replaced, so its folder
// part decides.
int __wrap_mkstemp(char* pattern) {
  check("mkstemp", AT_FDCWD, pattern);
  return __real_mkstemp(pattern);
}

char* __wrap_realpath(const char* path, char* resolved) {
  check("realpath", AT_FDCWD, path);
  return __real_realpath(path, resolved);
}

int __wrap_remove(const char* path) {
  check("remove", AT_FDCWD, path);
  return __real_remove(path);
}

int __wrap_rename(const char* from, const char* to) {
  // Both ends are checked: a move into or out of the run folder aborts.
  check("rename", AT_FDCWD, from);
  check("rename", AT_FDCWD, to);
  return __real_rename(from, to);
}

int __wrap_renameat(int from_dir, const char* from, int to_dir, const char* to) {
  check("renameat", from_dir, from);
  check("renameat", to_dir, to);
  return __real_renameat(from_dir, from, to_dir, to);
}

int __wrap_unlink(const char* path) {
  check("unlink", AT_FDCWD, path);
  return __real_unlink(path);
}

int __wrap_unlinkat(int dirfd, const char* path, int flags) {
  // The flags do not matter here: removing a folder or a file is checked the same way.
  check("unlinkat", dirfd, path);
  return __real_unlinkat(dirfd, path, flags);
}

int __wrap_mkdir(const char* path, mode_t mode) {
  check("mkdir", AT_FDCWD, path);
  return __real_mkdir(path, mode);
}

int __wrap_mkdirat(int dirfd, const char* path, mode_t mode) {
  check("mkdirat", dirfd, path);
  return __real_mkdirat(dirfd, path, mode);
}

int __wrap_rmdir(const char* path) {
  check("rmdir", AT_FDCWD, path);
  return __real_rmdir(path);
}

int __wrap_truncate(const char* path, off_t length) {
  check("truncate", AT_FDCWD, path);
  return __real_truncate(path, length);
}

}  // extern "C"
