#pragma once
// The symbol listing (.SYM) a converted program gets beside the image, as
// brenlo writes it and brenlo-info reads it: a title, an empty line and one
// line per symbol, values absolute, sorted by section, then value. Every
// line feed goes out as CR LF, one inside a name too:
//
//   "\tSymbol       Typ      Wert    \r\n\r\n"
//   "\tCOUNT        CONST          10 c000\r\n"
//   "\tstart        TEXT       206044 a200\r\n"
//
//   column  0     tab
//           1     name, 12 wide, left: the DRI entry's bytes up to its
//                 first NUL, 8 at most, then blanks (a line feed in it as
//                 CR LF, so such a line is longer by its line feeds)
//           13    blank
//           14    section word, 8 wide, left: CONST, BSS, TEXT, DATA, or ?
//                 for a type with more than one section bit
//           22    blank
//           23    value, lower-case hex, 8 wide, right
//           31    blank
//           32    type word, 4 hex digits
//           36    CR LF
//
// Reading undoes the one change writing makes: a CR right before a line
// feed is dropped (a name's own CR stays, since the writer puts its CR
// before every line feed). A name's trailing blanks cannot be told from the
// field's and are dropped.

#include <cstddef>
#include <cstdint>

#include "brenlo/program_format.h"

namespace brenlo {

// printf patterns of the lines (a line feed goes out as CR LF); the writer
// lays the lines out itself, byte for byte as these would print them.
inline constexpr char sym_title_format[] = "\t%-12s %-8s %-8s\n\n";
inline constexpr char sym_entry_format[] = "\t%-12s %-8s %8lx %04x\n";

// The columns of an entry line without the CR LF.
inline constexpr std::size_t sym_name_column = 1, sym_name_width = 12;
inline constexpr std::size_t sym_name_max = 8;  // a DRI name's bytes
inline constexpr std::size_t sym_section_column = 14, sym_section_width = 8;
inline constexpr std::size_t sym_value_column = 23, sym_value_width = 8;
inline constexpr std::size_t sym_type_column = 32, sym_type_width = 4;
inline constexpr std::size_t sym_line_length = 36;
// The longest entry line: every name byte a line feed, each with its CR.
inline constexpr std::size_t sym_entry_max = sym_line_length + 2 + sym_name_max;

// The title line and the empty line, with their CR LFs.
inline constexpr char sym_title[] = "\tSymbol       Typ      Wert    \r\n\r\n";
inline constexpr std::size_t sym_title_size = sizeof sym_title - 1;
inline constexpr std::size_t sym_title_lines = 2;

// The longest listing a program can have: the title and an entry line of
// the longest kind for every entry a record's body can hold.
inline constexpr std::uint64_t sym_file_max =
    sym_title_size + std::uint64_t{record_body_limit / symbol_entry_size} * sym_entry_max;

// The line of the title (1 or 2) where size bytes stop being a listing's
// title and empty line; 0 when they are them.
unsigned sym_title_trouble_line(const char* bytes, std::size_t size);

// "CONST", "BSS", "TEXT", "DATA", or "?" for a type of several sections.
const char* section_word(unsigned type);

// The listing's order of a symbol as one number: its section (type &
// 0x0700), then its unsigned value; names do not count.
inline std::uint64_t sym_order(unsigned type, std::uint32_t value) {
  return std::uint64_t{(type & section_mask) >> 8} << 32 | value;
}

// One 14-byte DRI entry (its value already absolute) as its listing line,
// with the CR LF; the bytes written to out, sym_entry_max at the most.
std::size_t format_sym_entry(char* out, const unsigned char* entry);

// One entry line read back.
struct sym_line {
  char name[sym_name_max + 1] = {};  // trailing blanks dropped; terminated
  std::uint16_t type = 0;
  std::uint32_t value = 0;
};

enum class sym_trouble { none, line_end, not_a_line, section };

// Reads the entry line at the start of left bytes: the symbol, the bytes
// the line takes with its CR LF and the file lines it spans (more than 1
// where the name holds line feeds). The trouble when it is no entry line.
sym_trouble parse_sym_entry(const char* at, std::size_t left, sym_line& line, std::size_t& length,
                            unsigned& lines);

}  // namespace brenlo
