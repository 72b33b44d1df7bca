#pragma once

#include <cstddef>
#include <cstdint>

namespace brenlo {

// Room for the longest name either platform reports (Windows: MAX_PATH).
inline constexpr std::size_t dir_entry_name_size = 260;
inline constexpr std::uint16_t attrib_directory = 0x10;
// Neither a file nor a folder: a FIFO, a device or a socket, which a reader
// could wait on for ever or read without end.
inline constexpr std::uint16_t attrib_device = 0x40;

// One directory entry as the directory search delivers it.
struct dir_entry {
  std::uint16_t attrib = 0;             // POSIX: 0x10 a directory, 0x40 no file, else 0
  std::int32_t time = -1;               // seconds since 1970 UTC, -1 when unknown
  std::uint32_t size = 0;               // low 32 bits of the size
  char name[dir_entry_name_size] = {};  // the whole name, NUL-terminated
};

}  // namespace brenlo
