#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "platform/output_file.h"
#include "program/program_view.h"
#include "program/symbol_listing.h"

namespace brenlo {

// Fills the view of a program whose 28 header bytes are in header (36 bytes
// of room) and whose loaded bytes behind that header start at text, with the
// text to run at text_address and the data at 0x800. false, and the view
// unusable, when text, data and symbol table do not lie in the loaded bytes.
bool describe_program(program_view& view, unsigned char* header, unsigned char* text,
                      std::size_t loaded, std::uint32_t text_address);

enum class conversion_result {
  converted,       // size holds the converted size, 36 + T + D
  refused,         // the program is refused: refusal says why
  listing_failed,  // the listing was created but not written whole
};

// Why brenlo refuses a program file.
enum class refusal {
  none,
  name_too_long,     // the listing's name would be longer than a record name
  header_cut,        // shorter than its 28-byte header
  too_large,         // more than the body space behind the header
  lengths_past_end,  // text, data and symbols reach past the file's end
  fixups_outside,    // a fix-up lies outside the text and data
};

struct conversion {
  conversion_result result = conversion_result::refused;
  refusal why = refusal::none;
  std::uint32_t size = 0;
  // Fix-ups whose longword points beyond the end of the bss: left as they
  // are, since they name no place of the program.
  std::uint32_t beyond_bss = 0;
  // The listing as it was opened (no name: none was); after listing_failed
  // it is cut, and the run takes it back.
  opened_output listing = {};
  // The program has symbols, but the caller kept their listing from being
  // written (not said yet).
  bool listing_withheld = false;
};

// Loads the program from file (positioned at its start) into the data area
// behind room for the 36-byte header, checks it, relocates it to run at
// text_address with its data at 0x800 and its bss behind that, and puts
// the 0x601B header in front: the record's body. Prints nothing and writes
// no listing; the view is left describing the converted program (its
// header the data area's), for the listing. Every check comes before the
// first change: a refused program leaves only what was loaded.
conversion convert_program_body(unsigned char* data_area, std::size_t capacity, std::FILE* file,
                                std::uint32_t text_address, program_view& view);

// The same, of a program file's bytes read whole.
conversion convert_program_bytes(unsigned char* data_area, std::size_t capacity,
                                 std::span<const unsigned char> file, std::uint32_t text_address,
                                 program_view& view);

// The writer's conversion: convert_program_body, a refusal said with the
// path, then, where may_list, the symbol listing written to the current
// folder (sorted through sort_scratch), named after the path. A listing
// that fails is an output that failed, which ends the run; it has not been
// said yet, nor taken back. A listing not written leaves the entries as
// read, as one that cannot be created does.
conversion convert_program(unsigned char* data_area, std::size_t capacity, std::FILE* file,
                           std::uint32_t text_address, const char* path,
                           symbol_sort_scratch& sort_scratch, bool may_list);

}  // namespace brenlo
