#pragma once
// --export nm PATH and --export ghidra PATH: every listing's symbols at
// their absolute values, and every record as a label of its own, for the
// debuggers of the field. nm's list, as emulators' debuggers and scripts
// read it:
//
//   00206044 T start        ADDRESS TYPE NAME: T a text symbol, D data,
//   00000800 D BLINK.APL:banner   B bss, A a constant, R a record
//
// and the lines of Ghidra's ImportSymbolsScript:
//
//   start 0x00206044 f      NAME ADDRESS f|l: a text symbol a function,
//   BLINK.APL 0x002061a4 l  anything else a label
//
// The names are the ELF file's (elf_file.h): a text symbol by its own
// name, a data, bss or constant symbol as PROG:NAME (every program keeps
// those at 800 and up, where they would collide), a record by its name.
// A byte of a name that would end or split its word (a blank, a control
// byte, anything past ASCII) and the backslash are written \xNN, so that
// no name taken from the image makes a word or a line of its own; a
// listed symbol without a name (its name all blanks) is left out. In
// address order, the order of the listings where addresses are equal.
// Written whole or not at all (platform/whole_output.h), with the
// system's line ends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/elf_file.h"
#include "export/exporter.h"

namespace brenlo::info {

struct listed_symbol {
  std::string name;  // as the file writes it
  std::uint32_t value = 0;
  char type = 'T';  // nm's: T, D, B, A or R
};

// The image's records and their listings' symbols, in address order.
std::vector<listed_symbol> listed_symbols(const elf_image& image, std::uint32_t start);

// facts as the other formats take them: the first record's address and
// the extent, which must lie below 2^32.
std::optional<trouble> export_symbols(const std::string& path, symbol_format format,
                                      const export_facts& facts, const elf_image& image);

}  // namespace brenlo::info
