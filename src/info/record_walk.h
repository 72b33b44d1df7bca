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
// A record is a converted program when its name is a program file's (the
// writer's own rule, names/path_names.h) and its body begins 60 1B; any
// other record is a file, whatever its bytes.
//
// The walk checks every record (tag, name, size, a converted program's
// header and bases) and the tail, and tells a walk_listener what it found.
// Where the image lies on the device is not its business (address_check.h).
// It keeps no process-wide state and reads no byte twice: bytes in, events
// out.

#include <cstddef>
#include <cstdint>
#include <string>

#include "brenlo/program_format.h"
#include "brenlo/record_header.h"

namespace brenlo::info {

// The fields of a converted program's 36-byte header.
struct program_info {
  std::uint32_t text_base = 0, text_length = 0;
  std::uint32_t data_base = 0, data_length = 0;
  std::uint32_t bss_base = 0, bss_length = 0;
};

struct record_info {
  std::uint64_t offset = 0;              // image offset of the record header
  char name[record_name_size + 1] = {};  // up to the field's NUL; always terminated
  std::uint32_t time = 0;                // the field as stored; FF FF FF FF: none
  std::uint32_t size = 0;                // body size
  bool is_program = false;               // a program's name, its body begins 60 1B
  bool faulty = false;                   // the walk found a fault in this record
  program_info program;                  // complete in record_ended
};

// The length of the record in the image: header, body, pad byte.
inline std::uint64_t record_length(const record_info& record) {
  return record_header_size + even_length(record.size);
}

inline constexpr std::uint32_t time_unknown = 0xFFFFFFFF;

// Every event of a walk; a listener overrides those it needs.
class walk_listener {
 public:
  virtual ~walk_listener() = default;
  // Every byte fed, in order, before the walk looks at it.
  virtual void image_bytes(std::uint64_t /*offset*/, const unsigned char*, std::size_t) {}
  // A header passed its checks; the body follows in record_body calls.
  virtual void record_started(const record_info&) {}
  // Body bytes in order, the pad byte left out.
  virtual void record_body(const record_info&, const unsigned char*, std::size_t) {}
  // The whole record was there.
  virtual void record_ended(const record_info&) {}
  virtual void fault(std::uint64_t /*offset*/, const std::string& /*what*/) {}
  virtual void warning(std::uint64_t /*offset*/, const std::string& /*what*/) {}
};

struct walk_totals {
  std::uint64_t records = 0;      // whole records
  std::uint64_t image_bytes = 0;  // the bytes of those records
  std::uint64_t erased_tail = 0;  // FF bytes behind them
  std::uint64_t bytes = 0;        // every byte fed
};

class record_walk {
 public:
  explicit record_walk(walk_listener& listener) : listener_(listener) {}

  void feed(const unsigned char* bytes, std::size_t count);
  // The input has ended: a record cut short is a fault.
  void finish();

  const walk_totals& totals() const { return totals_; }

 private:
  enum class state { header, body, tail, stopped };

  void begin_record();
  void begin_tail();
  void end_record();
  void check_program();
  void record_fault(const std::string& what);
  void fault(std::uint64_t offset, const std::string& what) { listener_.fault(offset, what); }

  walk_listener& listener_;
  state state_ = state::header;
  walk_totals totals_;
  unsigned char header_[record_header_size] = {};
  std::size_t header_got_ = 0;
  record_info record_;
  unsigned char program_header_[converted_header_size] = {};
  std::uint64_t body_got_ = 0;   // body bytes seen, pad byte included
  std::uint64_t body_left_ = 0;  // body bytes still to come, pad byte included
};

}  // namespace brenlo::info
