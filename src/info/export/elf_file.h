#pragma once
// --export elf PATH: the image as an ELF32 big-endian m68k executable, for
// the tools of the field (readelf, objdump, gdb, llvm-symbolizer): the
// image's bytes at their device addresses, one section for each part of a
// record (its header; a plain file's body; a converted program's header,
// text and stored data; the pad byte), every symbol of every program's
// listing at its absolute value, and the start the hex formats give as its
// entry: the first converted program's text (0, none, without one). A text
// symbol is a function in its program's text section, by its own name;
// data, bss and constant symbols, which every program keeps at 800 and
// up, are absolute, named PROG:NAME, so that they do not collide.
//
// Every byte of the image lies in exactly one sized symbol, so that no
// tool names an address by a symbol that does not hold it: each part of a
// record is a symbol named as its section (NAME.header, NAME.body,
// NAME.text, ...), each listed symbol reaches to the next one of its part
// or to the part's end, and where a listing's symbols begin behind a
// part's start (or it has none), the part's own symbol covers the bytes
// before them. A part's symbol never reaches over a listed one: tools keep
// one symbol of an address, llvm-symbolizer and objdump the larger, and
// would name the text's first function by its part. A program's data and
// bss, at 800, are absolute symbols NAME.data and NAME.bss laid out the
// same way; a listed symbol outside its part's bytes (a label behind the
// text's last instruction, the end of the bss) is absolute, of size 0.
// Written whole or not at all (platform/whole_output.h).
//
//   ELF header | program header (one PT_LOAD: the image) | the image's
//   bytes | .shstrtab | .strtab | .symtab | .symtab_shndx (past 65280
//   sections: the ELF's extended numbering) | section headers
//
// The tables are written as they are made, never held whole.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "walk/image.h"
#include "walk/record_list.h"
#include "where/sym_files.h"
#include "where/sym_table.h"

namespace brenlo::info {

// The image to write: its bytes, its records, and each record's listing
// where it has one (none for a file, or a listing not found).
struct elf_image {
  std::span<const unsigned char> bytes;
  const record_list* records = nullptr;
  std::vector<const symbol_table*> listings;  // by record
};

// The image with each record's listing.
elf_image elf_of(const image& walked, const image_listings& listings);

// facts as the hex formats take them: the first record's address, the
// extent, and the start (facts.text).
std::optional<trouble> export_elf(const std::string& path, const export_facts& facts,
                                  const elf_image& image);

}  // namespace brenlo::info
