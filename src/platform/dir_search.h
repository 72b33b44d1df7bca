#pragma once
// The platform layer: the wildcard directory search, the identity of open
// files, and standard input as raw bytes. One source file per platform implements it; nothing else
// in brenlo knows which platform it runs on.
//
// A search is an object of its own: whoever searches owns one, and any
// number may be open at once. Its matches come sorted by compare_names and
// filtered by name_matches on every platform; "." and ".." and directories
// are delivered like files. A pattern that names an existing entry exactly
// gives that one entry: spelled as in the pattern on POSIX systems, as the
// folder stores it on Windows (whose file system ignores case).

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "brenlo/dir_entry.h"
#include "platform/match_list.h"

namespace brenlo {

inline constexpr int search_unreadable = 2;

class dir_search {
 public:
  // Begins a new search and fills entry with the first match. 0 when an
  // entry was found, search_unreadable when the pattern's folder exists but
  // could not be read (no access, a failing disk), another non-zero value
  // when nothing matched or the pattern was refused. The folder is read
  // whole here: nothing of the file system stays open between calls.
  int first(const char* pattern, dir_entry& entry);

  // Fills entry with the next match of this search; 0, or -1 at the end.
  int next(dir_entry& entry) { return matches_.deliver_next(entry); }

  // Ends this search and lets its matches go; -1 when none was open.
  int close() { return matches_.close(); }

 private:
  match_list matches_;
};

// What makes a file the same file however its path is spelled.
struct file_identity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool regular = false;  // a file on a disk: not a device, a FIFO or a folder
};

file_identity identify_path(const char* path);
file_identity identify_stream(std::FILE* stream);

inline bool same_file(const file_identity& a, const file_identity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// A folder that files are created in, by plain names (no separators), for
// brenlo-info's -x. It is opened once; each file is created in it
// exclusively and never through a link, so a link planted by its name
// cannot send the bytes elsewhere, and names reach the file system as
// their bytes (the ANSI functions on Windows), as brenlo reads them there.
class output_folder {
 public:
  enum class entry { none, file, link, other, unknown };

  output_folder() = default;
  output_folder(const output_folder&) = delete;
  output_folder& operator=(const output_folder&) = delete;
  ~output_folder();

  // Opens the folder, which exists; false when it cannot be opened.
  bool open(const char* path);
  // What the folder holds under name, links not followed; unknown when
  // that cannot be told.
  entry what_is(const char* name) const;
  // Removes the entry itself (a link, never its target); false on failure.
  bool remove(const char* name) const;
  // A new file of that name, opened "wb"; nullptr when it cannot be made
  // (one was there, or a link).
  std::FILE* create(const char* name) const;
  // Sets the open file's modification time, its bytes flushed first.
  static bool set_time(std::FILE* file, std::int32_t seconds);

 private:
  std::intptr_t handle_ = -1;  // POSIX: the folder's descriptor
  std::string path_;           // Windows: the folder's path
};

// What a path names, following links.
enum class path_kind { missing, file, folder, other };
path_kind kind_of(const char* path);

// Opens a file to read it as bytes ("rb") only when it is a regular file,
// told by the open file itself, so that nothing put in its place after a
// look at the path is read: a FIFO is never waited on, a device never read.
// nullptr otherwise, with kind what the path named (missing: it could not
// be opened or told, errno set).
std::FILE* open_regular_file(const char* path, path_kind& kind);

// The calendar time of t in the local zone and in UTC; false when t has
// none. Safe to call from any thread, and the zone is looked up once, not
// for every call.
bool local_calendar_time(std::time_t t, std::tm& local);
bool utc_calendar_time(std::time_t t, std::tm& utc);

// Opens the null device in place of any of descriptors 0-2 that the tool
// was started without, so that no file it opens takes their number (and
// the lines meant for standard output land inside it). Call first in main.
// Whether standard output was one of them: what goes there is lost.
bool guard_standard_streams();

// Reads the stream byte for byte from now on, as "rb" would (Windows opens
// standard input in text mode, which would turn CR LF into LF).
void read_as_bytes(std::FILE* stream);

}  // namespace brenlo
