#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace brenlo {

struct program_view;

// Fills the view of a program whose 28 header bytes are in header (36 bytes
// of room) and whose loaded bytes behind that header start at text, with the
// text to run at text_address and the data at 0x800. false, and the view
// unusable, when text, data and symbol table do not lie in the loaded bytes.
bool describe_program(program_view& view, unsigned char* header, unsigned char* text,
                      std::size_t loaded, std::uint32_t text_address);

// Loads the program from file (positioned at its start) into the data area
// behind room for the 36-byte header, checks it, relocates it to run at
// text_address with its data at 0x800 and its bss behind that, writes its
// symbol listing to the current folder and puts the 0x601B header in front.
// Returns the converted size, 36 + T + D; or -1 after printing why the
// program is refused. Every check comes before the first change: a refused
// program writes no listing, and the data area then holds only what was
// loaded. listing_write_failed when the listing was created but could not
// be written whole: an output failed, which ends the run.
inline constexpr long listing_write_failed = -2;
long convert_program(unsigned char* data_area, std::size_t capacity, std::FILE* file,
                     std::uint32_t text_address, const char* path);

}  // namespace brenlo
