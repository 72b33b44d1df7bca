#pragma once
// What a path names, and which file it is however its path is spelled; a
// file opened for reading only when it is a regular file.

#include <cstdint>
#include <cstdio>
#include <string>

namespace brenlo {

// What a path names, following links.
enum class path_kind { missing, file, folder, other };
path_kind kind_of(const char* path);

// Opens a file to read it as bytes ("rb") only when it is a regular file,
// told by the open file itself, so that nothing put in its place after a
// look at the path is read: a FIFO is never waited on, a device never read.
// nullptr otherwise, with kind what the path named (missing: it could not
// be opened or told, errno set).
std::FILE* open_regular_file(const char* path, path_kind& kind);

// What makes a file the same file however its path is spelled.
struct file_identity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool regular = false;  // a file on a disk: not a device, a FIFO or a folder
  // Not known since nothing is there (no such entry, or a folder on the way
  // that is not there), rather than since the system could not tell.
  bool absent = false;
};

file_identity identify_path(const char* path);
file_identity identify_stream(std::FILE* stream);

inline bool same_file(const file_identity& a, const file_identity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// The path as the system compares names, for a file that is not there to
// be identified: "." and ".." steps resolved as written, no separator at
// the end ("out/" is "out"); on Windows either separator, and letters in
// either case, since its file system ignores case.
std::string path_spelling(const std::string& path);

}  // namespace brenlo
