#pragma once
// The platform layer: the wildcard directory search, the identity of open
// files, and standard input as raw bytes. One source file per platform implements it; nothing else
// in brenlo knows which platform it runs on.
//
// One search is open at a time. Its matches come sorted by compare_names and
// filtered by name_matches on every platform; "." and ".." and directories
// are delivered like files. A pattern that names an existing entry exactly
// gives that one entry: spelled as in the pattern on POSIX systems, as the
// folder stores it on Windows (whose file system ignores case).

#include <cstdint>
#include <cstdio>

#include "brenlo/dir_entry.h"

namespace brenlo {

// Begins a new search and fills entry with the first match. 0 when an entry
// was found, search_unreadable when the pattern's folder exists but could not
// be read (no access, a failing disk), another non-zero value when nothing
// matched or the pattern was refused.
inline constexpr int search_unreadable = 2;
int find_first(const char* pattern, dir_entry& entry);

// Fills entry with the next match of the current search; 0, or -1 at the end.
int find_next(dir_entry& entry);

// Ends the current search; -1 when none was open.
int find_close();

// What makes a file the same file however its path is spelled.
struct file_identity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

file_identity identify_path(const char* path);
file_identity identify_stream(std::FILE* stream);

inline bool same_file(const file_identity& a, const file_identity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// Reads the stream byte for byte from now on, as "rb" would (Windows opens
// standard input in text mode, which would turn CR LF into LF).
void read_as_bytes(std::FILE* stream);

}  // namespace brenlo
