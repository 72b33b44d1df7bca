#pragma once
// The records of an image walked as its bytes arrive, in blocks of any size.
// The layouts are brenlo's own (brenlo/record_header.h for the record,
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
// file's and its body begins 60 1B; any other record is a file, whatever
// its bytes.
//
// The walk checks every record (tag, name, size, a converted program's
// header and bases) and the tail, tells a walk_listener what it found and a
// fault_sink what is wrong. Where a position holds no record (no tag, a
// size too large, bytes behind the records that are not erased) the walk
// goes on at the next even offset whose 32 bytes carry the tag and whose
// size fits the input; the records from there are marked as found after
// damage, and the damage is one fault, with its extent.
// Where the image lies on the device is not its business (address_check.h).
// It keeps no process-wide state and reads no byte twice: bytes in, events
// out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "walk/erased.h"
#include "walk/fault_sink.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

struct walk_totals {
  std::uint64_t records = 0;      // whole records
  std::uint64_t image_bytes = 0;  // the extent: up to the end of the last of them
  std::uint64_t erased_tail = 0;  // FF bytes behind them
  std::uint64_t bytes = 0;        // every byte fed
};

class record_walk {
 public:
  record_walk(walk_listener& listener, fault_sink& faults) : listener_(listener), faults_(faults) {}

  // The value a programmer pads a read with: erased too, behind the
  // records (before the first feed).
  void count_as_erased(unsigned char fill) { fill_ = fill; }
  // The input's size, where it is known: a record found behind damage must
  // fit it (before the first feed).
  void input_size(std::uint64_t bytes) { input_size_ = bytes; }

  void feed(const unsigned char* bytes, std::size_t count);
  // For a reader that seeks past bodies (header_scan.h): how many bytes the
  // walk can be told of by skip instead of fed, without finding anything
  // else (0 but inside a body past a converted program's header, up to its
  // last byte, which tells the record whole).
  std::uint64_t skippable() const;
  void skip(std::uint64_t count);
  // The input has ended: a record cut short is a fault.
  void finish();

  const walk_totals& totals() const { return totals_; }

 private:
  enum class state { header, body, tail, resync, stopped };

  // No record at damage_at: the walk seeks one from the even offset from on,
  // the bytes already read from there given.
  void begin_resync(std::uint64_t damage_at, std::string what, std::uint64_t from,
                    const unsigned char* known, std::size_t known_count);
  // The bytes taken while seeking; where a record's header is found, those
  // behind it are left for the header state.
  std::size_t seek_record(const unsigned char* bytes, std::size_t count);
  bool could_be_header(std::uint64_t offset, const unsigned char* bytes) const;
  void begin_record();
  void begin_tail();
  const char* tail_fault() const;
  void end_record();
  void check_program();
  void record_fault(const std::string& what);
  void fault(std::uint64_t offset, const std::string& what) { faults_.fault(offset, what); }

  walk_listener& listener_;
  fault_sink& faults_;
  state state_ = state::header;
  walk_totals totals_;
  unsigned char header_[record_header_size] = {};
  std::size_t header_got_ = 0;
  record_info record_;
  unsigned char program_header_[converted_header_size] = {};
  std::uint64_t body_got_ = 0;     // body bytes seen, pad byte included
  std::uint64_t body_left_ = 0;    // body bytes still to come, pad byte included
  std::uint64_t next_offset_ = 0;  // where the next record's header begins
  std::uint64_t tail_at_ = 0;      // where the tail begins
  unsigned char fill_ = erased_byte;
  std::uint64_t input_size_ = ~std::uint64_t{0};
  // Seeking a record behind damage: the damage, what it is, and the bytes
  // gathered from the even offset scan_at_ on.
  std::uint64_t damage_at_ = 0;
  std::string damage_;
  std::uint64_t scan_at_ = 0;
  std::vector<unsigned char> scan_;
  bool resynced_ = false;  // the next record is found behind damage
};

}  // namespace brenlo::info
