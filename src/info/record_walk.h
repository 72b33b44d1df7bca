#pragma once
// The records of an image walked as its bytes arrive, in blocks of any size.
// The layouts are brenlo's own (brenlo/record_header.h for the record,
// brenlo/program_format.h for the 0x601B header of a converted program):
//
//   offset 0    record  32-byte header, body, pad byte to an even length
//          ...  record  ...
//          end  tail    nothing, or only FF bytes (an erased chip)
//
// A record position whose first byte is FF begins the tail. The walk
// checks every record (tag, name, size, a converted program's header and
// bases) and the tail, and tells a walk_listener what it found. It keeps no
// process-wide state and reads no byte twice: bytes in, events out.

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
  std::uint32_t address = 0;             // device address of the header (start + offset, 32 bits)
  char name[record_name_size + 1] = {};  // up to the field's NUL; always terminated
  std::uint32_t time = 0;                // the field as stored; FF FF FF FF: none
  std::uint32_t size = 0;                // body size
  bool is_program = false;               // body begins 60 1B and holds the 36-byte header
  program_info program;                  // complete in record_ended
};

inline constexpr std::uint32_t no_time = 0xFFFFFFFF;

class walk_listener {
 public:
  virtual ~walk_listener() = default;
  // A header passed its checks; the body follows in record_body calls.
  virtual void record_started(const record_info&) {}
  // Body bytes in order, the pad byte left out.
  virtual void record_body(const record_info&, const unsigned char*, std::size_t) {}
  // The whole record was there.
  virtual void record_ended(const record_info&) {}
  virtual void fault(std::uint64_t offset, const std::string& what) = 0;
  virtual void warning(std::uint64_t offset, const std::string& what) = 0;
};

struct walk_totals {
  std::uint64_t records = 0;      // whole records
  std::uint64_t image_bytes = 0;  // the bytes of those records
  std::uint64_t erased_tail = 0;  // FF bytes behind them
  std::uint64_t bytes = 0;        // every byte fed
};

class record_walk {
 public:
  record_walk(std::uint32_t start_address, walk_listener& listener)
      : start_(start_address), listener_(listener) {}

  void feed(const unsigned char* bytes, std::size_t count);
  // The input has ended: a record cut short is a fault.
  void finish();

  const walk_totals& totals() const { return totals_; }

 private:
  enum class state { header, body, tail, stopped };

  void begin_record();
  void end_record();
  void check_program();
  void fault(std::uint64_t offset, const std::string& what) { listener_.fault(offset, what); }

  std::uint32_t start_;
  walk_listener& listener_;
  state state_ = state::header;
  walk_totals totals_;
  unsigned char header_[record_header_size] = {};
  std::size_t header_got_ = 0;
  record_info record_;
  unsigned char program_header_[output_header_size] = {};
  std::uint64_t body_got_ = 0;   // body bytes seen, pad byte included
  std::uint64_t body_left_ = 0;  // body bytes still to come, pad byte included
};

}  // namespace brenlo::info
