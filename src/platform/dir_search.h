#pragma once
// The wildcard directory search, the same on every platform: the matches
// come sorted by compare_names and filtered by name_matches (so "*.APL"
// finds prog.apl on POSIX systems as on the Windows console); "." and ".."
// and directories are matches like files. A pattern that names an existing
// entry exactly gives that one entry: spelled as in the pattern on POSIX
// systems, as the folder stores it on Windows (whose file system ignores
// case). The folder is read whole: nothing of the file system stays open.

#include <cstdint>
#include <string>
#include <vector>

#include "brenlo/dir_entry.h"

namespace brenlo {

struct folder_matches {
  std::vector<dir_entry> entries;  // sorted
  // The pattern's folder exists but could not be read (no access, a
  // failing disk): no entries, and the system's error.
  bool unreadable = false;
  int error = 0;
};

folder_matches search_folder(const char* pattern);

// A file time in seconds since 1970 UTC as a dir_entry keeps it: -1 when it
// does not fit 32 bits or its year in local time lies outside 1970 to 2038.
std::int32_t entry_time(std::int64_t seconds);

// Fills an entry of a match; the name cut to the entry's room.
dir_entry make_entry(const char* name, std::uint16_t attrib, std::int32_t time, std::uint32_t size);

// The matches put in brenlo's order.
void sort_matches(std::vector<dir_entry>& entries);

// The path of name in folder ("": the current folder), joined with the
// folder's own separator: none where its path ends in one, else the last
// one its path uses, else "/". What separates folders is the system's: "/"
// on POSIX systems; "\\", "/" and a drive's ":" on Windows.
std::string path_in_folder(const std::string& folder, const std::string& name);

}  // namespace brenlo
