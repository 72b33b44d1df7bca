#pragma once
// A folder that files are created in, by plain names (no separators), for
// brenlo-info's -x. It is opened once; each file is created in it
// exclusively and never through a link, so a link planted by its name
// cannot send the bytes elsewhere, and names reach the file system as
// their bytes (the ANSI functions on Windows), as brenlo reads them there.

#include <cstdint>
#include <cstdio>
#include <string>

namespace brenlo {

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

}  // namespace brenlo
