// The directory search on POSIX systems. The matching is brenlo's own
// (name_match.h), so patterns behave as on the Windows console: "*.APL"
// finds prog.apl.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "brenlo/path_names.h"
#include "names/name_match.h"
#include "platform/dir_search.h"

namespace brenlo {

namespace {

dir_entry match_of(const char* name, const struct stat& info) {
  const std::uint16_t attrib = S_ISDIR(info.st_mode)   ? attrib_directory
                               : S_ISREG(info.st_mode) ? 0
                                                       : attrib_device;
  return make_entry(name, attrib, entry_time(info.st_mtime),
                    static_cast<std::uint32_t>(info.st_size));
}

}  // namespace

folder_matches search_folder(const char* pattern) {
  folder_matches found;
  const char* name_pattern = last_component(pattern);
  if (*name_pattern == '\0') return found;

  struct stat info {};
  if (std::strlen(name_pattern) < dir_entry_name_size && stat(pattern, &info) == 0) {
    found.entries.push_back(match_of(name_pattern, info));
    return found;
  }

  const std::string folder_name(pattern, name_pattern);
  // A folder that is not there matches nothing; one that is there but
  // cannot be read must not look like an empty one.
  DIR* folder = opendir(folder_name.empty() ? "." : folder_name.c_str());
  if (folder == nullptr) {
    found.unreadable = errno != ENOENT && errno != ENOTDIR;
    found.error = errno;
    return found;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) break;
    if (!name_matches(name_pattern, entry->d_name)) continue;
    // An entry gone since the folder was read, or a dangling link, still
    // goes on: whoever opens it will report it.
    if (fstatat(dirfd(folder), entry->d_name, &info, 0) != 0) {
      found.entries.push_back(make_entry(entry->d_name, 0, -1, 0));
    } else {
      found.entries.push_back(match_of(entry->d_name, info));
    }
  }
  const int error = errno;
  closedir(folder);
  if (error != 0) {
    found.entries.clear();  // what was read is not all
    found.unreadable = true;
    found.error = error;
    return found;
  }
  sort_matches(found.entries);
  return found;
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace brenlo
