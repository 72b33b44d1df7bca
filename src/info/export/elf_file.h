#pragma once
// --export elf PATH: the image as an ELF32 big-endian m68k executable, for
// the tools of the field (readelf, objdump, gdb, llvm-symbolizer): the
// image's bytes at their device addresses, one section for each part of a
// record (its header, a plain file's body, a converted program's text and
// its stored data), every symbol of every program's listing at its
// absolute value, and the start address as its entry. A text symbol is a
// function in its program's text section, by its own name; data, bss and
// constant symbols, which every program keeps at 800 and up, are absolute,
// named PROG:NAME, so that they do not collide. Written whole or not at all
// (platform/whole_output.h).
//
//   ELF header | program header (one PT_LOAD: the image) | the image's
//   bytes | .shstrtab | .strtab | .symtab | section headers

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "walk/record_list.h"
#include "where/sym_table.h"

namespace brenlo::info {

// The image to write: its bytes, its records, where it starts, and each
// record's listing where it has one (none for a file, or a listing not
// found).
struct elf_image {
  std::span<const unsigned char> bytes;
  const record_list* records = nullptr;
  std::uint32_t start = 0;
  std::vector<const symbol_table*> listings;  // by record
};

std::optional<export_trouble> export_elf(const std::string& path, const elf_image& image);

}  // namespace brenlo::info
