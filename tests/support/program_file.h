#pragma once
// Lays out a program file in the GEMDOS layout from its parts, so a test
// case is a few lines: lengths default to the parts' sizes and can be
// overridden to make damaged files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace brenlo::test {

struct symbol {
  std::string name;  // up to 8 bytes
  std::uint16_t type;
  std::uint32_t value;
};

struct program_file {
  std::uint16_t branch = 0x601A;
  bytes text;
  bytes data;
  std::uint32_t bss = 0;
  std::vector<symbol> symbols;
  bytes symbol_tail;  // bytes of the table behind the last whole entry
  std::uint32_t reserved = 0;
  std::uint32_t flags = 0;
  std::uint16_t reloc_flag = 0;
  std::optional<std::uint32_t> first_fixup;  // none: the file ends behind the symbols
  bytes stream;
  // Header lengths when they should differ from the parts.
  std::optional<std::uint32_t> text_length, data_length, symbol_length;

  bytes header() const;
  bytes build() const;
};

// The program of the documented example: T 0x1000, D 0x200, B 0x300, four
// symbols, and longwords at 0x10, 0x14 and 0x118 that hold 0x100, 0x1010 and
// 0x1200, fixed up by the stream 4, 1, 6, 0.
program_file worked_example();

// A converted program's record body as brenlo stores it: the 0x601B header
// for text of t and data of d bytes, the text at text_base, then t + d
// bytes of 4E.
bytes converted_program(std::uint32_t text_base, std::uint32_t t = 4, std::uint32_t d = 2);

void put_be32(bytes& b, std::size_t at, std::uint32_t v);
std::uint32_t get_be32(const bytes& b, std::size_t at);
bytes symbol_entry(const symbol& s);

}  // namespace brenlo::test
