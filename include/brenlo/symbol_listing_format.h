#pragma once
// The symbol listing a converted program gets beside the image, as brenlo
// writes it and brenlo-info reads it: a text file with CR LF line ends, a
// title, an empty line and one line per symbol, values absolute, sorted by
// section, then value:
//
//   "\tSymbol       Typ      Wert    \r\n\r\n"
//   "\tCOUNT        CONST          10 c000\r\n"
//   "\tstart        TEXT       206044 a200\r\n"
//
//   column  0     tab
//           1     name, 12 wide, left (8 bytes at most, from the DRI entry)
//           13    blank
//           14    section word, 8 wide, left: CONST, BSS, TEXT, DATA, or ?
//                 for a type with more than one section bit
//           22    blank
//           23    value, lower-case hex, 8 wide, right
//           31    blank
//           32    type word, 4 hex digits
//
// It is named after the program: its name up to the first dot, then
// ".SYM" (blink.apl gives blink.SYM).

#include <cstddef>
#include <cstring>

#include "brenlo/program_format.h"

namespace brenlo {

// printf patterns; a line feed goes out as CR LF. The writer prints the
// entry lines without the pattern, byte for byte as it would
// (program/symbol_listing.cc): a change here is a change there.
inline constexpr char listing_title_format[] = "\t%-12s %-8s %-8s\n\n";
inline constexpr char listing_entry_format[] = "\t%-12s %-8s %8lx %04x\n";
inline constexpr char listing_title_words[3][7] = {"Symbol", "Typ", "Wert"};

// The columns of an entry line, for a reader.
inline constexpr std::size_t listing_name_column = 1, listing_name_width = 12;
inline constexpr std::size_t listing_section_column = 14, listing_section_width = 8;
inline constexpr std::size_t listing_value_column = 23, listing_value_width = 8;
inline constexpr std::size_t listing_type_column = 32, listing_type_width = 4;
inline constexpr std::size_t listing_line_length = 36;  // without the CR LF

inline const char* section_word(unsigned type) {
  switch (type & section_mask) {
    case 0:
      return "CONST";
    case section_bss:
      return "BSS";
    case section_text:
      return "TEXT";
    case section_data:
      return "DATA";
    default:
      return "?";
  }
}

inline constexpr char listing_extension[] = ".SYM";

// How much of a program's base name the listing's name keeps: up to the
// first dot.
inline std::size_t listing_stem_length(const char* base_name) {
  return std::strcspn(base_name, ".");
}

}  // namespace brenlo
