#pragma once
// 68000 program files in the GEMDOS layout of Atari TOS, big-endian:
//
//   offset          width  field
//   0               2      branch word (0x601A; not examined)
//   2               4      text length T
//   6               4      data length D
//   10              4      bss length B (no bytes in the file)
//   14              4      symbol table length S
//   18              4      reserved
//   22              4      program flags
//   26              2      relocation flag (passed through, never read: the
//                          relocation information is taken as present)
//   28              T      text
//   28+T            D      data
//   28+T+D          S      symbol table: S / 14 DRI entries, the rest unused
//   28+T+D+S        4      first fix-up offset, counted from the text start
//   28+T+D+S+4      ...    relocation stream, to the end of the file
//
// Relocation stream: a byte 1 moves the fix-up offset on by 254; any other
// byte (0, 2-255) moves it on by its value and the longword there is fixed
// up, unless the byte was the stream's last. The stream's length is all the
// file holds behind the first offset; a 0 is no end mark.
//
// DRI symbol entry, 14 bytes:
//
//   0   8   name, zero-filled; 8 characters have no terminator
//   8   2   type: 0x0100 bss, 0x0200 text, 0x0400 data; other bits are kept
//   10  4   value, counted from the text start with text, data, bss end to end
//
// A converted program is stored behind the 36-byte CP/M-68K non-contiguous
// header (0x601B) instead, without symbols and relocation information:
//
//   0   2   0x60 0x1B
//   2   20  bytes 2-21 of the program file as read
//   22  4   text base (absolute)
//   26  2   bytes 26-27 of the program file as read
//   28  4   data base (absolute)
//   32  4   bss base (absolute)
//   36  T+D relocated text and data

#include <cstddef>
#include <cstdint>

#include "brenlo/bytes.h"
#include "brenlo/record_header.h"

namespace brenlo {

inline constexpr std::size_t program_file_header_size = 28;
inline constexpr std::size_t converted_header_size = 36;
inline constexpr std::size_t symbol_entry_size = 14;

// Fields of the program file's header, kept as they are in the converted
// header.
inline constexpr std::size_t text_length_offset = 2;
inline constexpr std::size_t data_length_offset = 6;
inline constexpr std::size_t bss_length_offset = 10;
inline constexpr std::size_t symbol_length_offset = 14;

// The converted header's own fields.
inline constexpr unsigned char converted_magic[2] = {0x60, 0x1B};
inline constexpr std::size_t text_base_offset = 22;
inline constexpr std::size_t data_base_offset = 28;
inline constexpr std::size_t bss_base_offset = 32;

inline constexpr std::size_t symbol_type_offset = 8;
inline constexpr std::size_t symbol_value_offset = 10;
inline constexpr unsigned section_mask = 0x0700;
inline constexpr unsigned section_bss = 0x0100;
inline constexpr unsigned section_text = 0x0200;
inline constexpr unsigned section_data = 0x0400;

// Every program's data segment runs here on the device.
inline constexpr unsigned device_data_base = 0x800;

// Where a converted program's text lies, counted from its record's start:
// behind the record header and the 36-byte program header.
inline constexpr std::uint32_t record_text_offset = record_header_size + converted_header_size;

// The segments' lengths, at the same offsets in a program file's header and
// in the converted header that keeps its bytes 2-21: the one place either
// is decoded.
struct segment_lengths {
  std::uint32_t text = 0, data = 0, bss = 0;
  bool operator==(const segment_lengths&) const = default;
};
segment_lengths read_segment_lengths(const unsigned char* header);
std::uint32_t read_symbol_table_length(const unsigned char* header);

// The absolute bases of a converted program.
struct segment_bases {
  std::uint32_t text = 0, data = 0, bss = 0;
  bool operator==(const segment_bases&) const = default;
};

// The bases brenlo gives a program whose text runs at text_base: the data
// at 0x800, the bss right behind the data.
segment_bases device_bases(std::uint32_t text_base, const segment_lengths& lengths);

// The size of the converted program: the 36-byte header, text and data.
// In 64 bits: a reader meets lengths no writer makes.
std::uint64_t converted_size(const segment_lengths& lengths);

// Turns the 36 bytes of header, whose bytes 2-21 and 26-27 hold the program
// file's, into the converted header: the magic and the three bases.
void encode_converted_header(unsigned char* header, const segment_bases& bases);

// Whether a record's body of size bytes begins with the converted magic.
bool has_converted_magic(const unsigned char* body, std::size_t size);

// What a record holds by brenlo's rule: a converted program when its name
// is a program file's (brenlo/path_names.h) and its body can be one: it
// begins 60 1B, holds the whole 36-byte header, and that header puts the
// data at 0x800, as every converted program's does. A body of a program's
// name that begins 60 1B but cannot be one is a file as it was stored
// (brenlo -r stores any file so), told apart by why; anything else is a
// file, whatever its bytes. body holds the first bytes of the body, 36 of
// them where the size has them.
enum class record_kind {
  file,
  program,
  file_shorter_than_header,  // begins 60 1B, shorter than the 36-byte header
  file_data_elsewhere,       // begins 60 1B, its header's data base not 0x800
};
record_kind kind_of_record(const char* name, const unsigned char* body, std::uint32_t size);

// A converted program's text base for its record at record_offset of an
// image whose first record lies at start (modulo 2^32), and the start that
// a text base gives back.
inline std::uint32_t text_base_at(std::uint32_t start, std::uint64_t record_offset) {
  return start + static_cast<std::uint32_t>(record_offset) +
         static_cast<std::uint32_t>(record_text_offset);
}
inline std::uint32_t start_for_text_base(std::uint32_t text_base, std::uint64_t record_offset) {
  return text_base - static_cast<std::uint32_t>(record_text_offset) -
         static_cast<std::uint32_t>(record_offset);
}

// The fields of a converted header (36 bytes).
struct converted_fields {
  segment_lengths lengths;
  segment_bases bases;
};
converted_fields decode_converted_header(const unsigned char* header);

}  // namespace brenlo
