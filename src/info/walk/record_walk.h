#pragma once
// The records of an image, walked once over its bytes. The layouts are
// brenlo's own (brenlo/record_header.h for the record,
// brenlo/program_format.h for the 0x601B header of a converted program):
//
//   offset 0    record  32-byte header, body, pad byte to an even length
//          ...  record  ...
//          end  tail    nothing, or only FF bytes (an erased chip)
//
// A position holds a record when its 32 bytes carry the tag at offset 28,
// whatever its name's first byte (brenlo packs a name that begins with FF).
// Only a position that holds no record and begins with FF begins the tail.
// What a record holds is brenlo's rule (kind_of_record,
// brenlo/program_format.h): a converted program when its name is a program
// file's and its body can be one (60 1B, the whole 36-byte header, the
// data at 0x800); any other record is a file, whatever its bytes, and one
// that begins 60 1B all the same is said in a warning.
//
// The walk checks every record (tag, name, size, a converted program's
// header and bases) and the tail. Where a position holds no record (no
// tag, a size too large, bytes behind the records that are not erased) it
// goes on at the next even offset whose 32 bytes carry the tag and whose
// record fits the bytes; the records from there are marked as found after
// damage, and the damage is one fault, with its extent.
// Where the image lies on the device is not its business (address_check.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "walk/erased.h"
#include "walk/findings.h"
#include "walk/record_info.h"
#include "walk/record_list.h"

namespace brenlo::info {

struct walk_totals {
  std::uint64_t records = 0;      // whole records
  std::uint64_t image_bytes = 0;  // the extent: up to the end of the last of them
  std::uint64_t erased_tail = 0;  // FF bytes behind them
  std::uint64_t bytes = 0;        // every byte walked
};

struct walked_records {
  record_list records;  // the whole records, in order
  // A record whose body the bytes cut short: the last, never whole.
  std::optional<record_info> cut;
  walk_totals totals;
};

// fill: the value a programmer pads a read with, erased too behind the
// records. The walk's faults and warnings go to found, each before the
// record it concerns.
walked_records walk_records(std::span<const unsigned char> bytes, unsigned char fill,
                            findings& found);

// An image of no record at all (empty, or nothing but erased bytes) is a
// fault, at its start.
void check_some_record(const walk_totals& totals, findings& found);

// Whether the bytes walk as a sound image: records, and no fault.
bool walks_sound(std::span<const unsigned char> bytes, unsigned char fill);

}  // namespace brenlo::info
