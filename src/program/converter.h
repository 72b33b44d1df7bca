#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "program/symbol_listing.h"

namespace brenlo {

struct program_view;

// Fills the view of a program whose 28 header bytes are in header (36 bytes
// of room) and whose loaded bytes behind that header start at text, with the
// text to run at text_address and the data at 0x800. false, and the view
// unusable, when text, data and symbol table do not lie in the loaded bytes.
bool describe_program(program_view& view, unsigned char* header, unsigned char* text,
                      std::size_t loaded, std::uint32_t text_address);

enum class conversion_result {
  converted,       // size holds the converted size, 36 + T + D
  refused,         // the program is refused; why has been printed
  listing_failed,  // the listing was created but not written whole
};

struct conversion {
  conversion_result result = conversion_result::refused;
  std::uint32_t size = 0;
};

// Loads the program from file (positioned at its start) into the data area
// behind room for the 36-byte header, checks it, relocates it to run at
// text_address with its data at 0x800 and its bss behind that, writes its
// symbol listing to the current folder (sorted through sort_scratch) and
// puts the 0x601B header in front. Every check comes before the first
// change: a refused program writes no listing, and the data area then holds
// only what was loaded. A listing that fails is an output that failed,
// which ends the run; it has not been said yet.
conversion convert_program(unsigned char* data_area, std::size_t capacity, std::FILE* file,
                           std::uint32_t text_address, const char* path,
                           symbol_sort_scratch& sort_scratch);

}  // namespace brenlo
