#pragma once
// Intel HEX and Motorola S-records, the two texts EPROM programmers save a
// read-back in besides binary, read as the bytes they give (the export
// writes them: export/hex_records.h). One record a line:
//
// Intel HEX:  ":" count(1) address(2) type(1) data(count) sum(1)
//   00 data at the address's low 16 bits, under the base in force
//   01 end of file, no data; nothing but blank lines may follow it
//   02 extended segment address: the base is the data times 16, and a
//      record's addresses wrap round within its 64 KiB segment
//   03 start segment address: CS and IP, 2 bytes each
//   04 extended linear address: the base is the data times 65536
//   05 start linear address, 4 bytes
//   sum: the line's bytes, the sum included, add up to 0 (mod 256).
//
// S-records:  "S" type count(1) address(2, 3 or 4) data sum(1)
//   S0 header (address 0000, the data a name); S1, S2, S3 data at a 16-,
//   24- or 32-bit address; S5, S6 the count of data records before it, in
//   16 or 24 bits; S7, S8, S9 the end, with a start address of 32, 24 or
//   16 bits (optional: srec_cat writes none without a start); S4 is
//   reserved. count: the bytes behind it; sum: the ones' complement of the
//   low byte of their sum.
//
// Hex digits in either case; a line ends in LF or CR LF; blank lines, and
// blanks around a record, are passed over; DOS's end of file mark (1A) may
// end the file. A file is one of them when its first character (behind
// blanks) is ":", or "S" and a digit, and every byte of it is text
// (printable ASCII, tab, CR, LF): what it says is then read whole, and
// where it does not parse, nothing is guessed: the line and what is wrong
// are the answer. Any other file is binary, and one that began like them
// is said with the first byte no such text holds.
//
// Records may stand in any order and overlap where they give the same
// bytes. The bytes given start at the lowest address (an image's: its
// device address) or at 0 (a lane's: its addresses are chip offsets), and
// run to the highest; an address no record gives reads as the fill byte,
// and each such gap is said.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brenlo::info {

enum class input_format : std::uint8_t { binary, intel_hex, s_records };
inline constexpr input_format last_input_format = input_format::s_records;

// The format in words: "Intel HEX", "S-records", "binary".
const char* format_name(input_format format);

// Where a text's bytes begin: at its lowest address, or at 0.
enum class text_origin : std::uint8_t { lowest, zero };

// Addresses from first to last, both included.
struct address_range {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  bool operator==(const address_range&) const = default;
};

// A start record's address: Intel HEX's 05 and the S-records' S7, S8, S9;
// Intel HEX's 03 gives CS in the high 16 bits and IP in the low (segment).
struct text_start {
  std::uint32_t address = 0;
  bool segment = false;
  bool operator==(const text_start&) const = default;
};

// What an input's text said besides its bytes.
struct text_facts {
  input_format format = input_format::binary;
  std::uint64_t origin = 0;         // the address of the first byte given
  std::uint64_t records = 0;        // its data records
  std::vector<address_range> gaps;  // from origin to the highest address, given by no record
  unsigned char gap_fill = 0xFF;    // the byte they read as
  std::optional<text_start> start;
  std::string header;  // the first S0's data
  // Of several reads of a chip: they are not all in one format (format is
  // the first read's); the gaps are those of any read, the start and the
  // header the first read's that has them.
  bool mixed = false;
};

// What several reads of one chip said, as one (text_facts::mixed); reads
// is not empty.
text_facts reads_as_one(const std::vector<const text_facts*>& reads);

// A file that began like one of the texts but holds a byte none holds: it
// is read as binary.
struct binary_look {
  input_format began_like = input_format::binary;
  std::uint64_t offset = 0;  // of the first byte that is no text
  std::uint64_t line = 0;    // the line it stands on, from 1
  unsigned char byte = 0;
};

// Where a text does not parse: its line (from 1) and what is wrong there.
struct text_fault {
  std::uint64_t line = 0;
  std::string what;
};

// The format of an input, told by its bytes alone; for a file that began
// like a text but is binary, where it stops being one.
input_format format_of(std::span<const unsigned char> bytes, std::optional<binary_look>& looked);

// The records of one text, read in two steps: every line checked and the
// records kept as where their data stand, then the bytes they give put in
// memory the caller holds (size() bytes).
class hex_reader {
 public:
  // Reads every line of text (kept by the caller until put_bytes); false
  // where a line does not parse, a count record disagrees, or the bytes
  // would reach more than limit bytes past the origin (fault()).
  bool read(std::span<const unsigned char> text, input_format format, text_origin origin,
            std::uint64_t limit);
  // The bytes from the origin to the highest address given.
  std::uint64_t size() const { return size_; }
  // The bytes into out, each address no record gives as fill; false where
  // two records give one address different bytes (fault()). The facts'
  // gaps are made here.
  bool put_bytes(std::span<unsigned char> out, unsigned char fill);
  const text_facts& facts() const { return facts_; }
  const text_fault& fault() const { return fault_; }

 private:
  // A data record's bytes: at address, count of them, their digits at at.
  struct piece {
    std::uint32_t address;
    std::uint32_t at;
    std::uint32_t line;
    std::uint32_t count;
  };
  bool read_intel(const unsigned char* bytes, std::size_t n, std::uint32_t at);
  bool read_srec(char type, const unsigned char* bytes, std::size_t n, std::uint32_t at);
  bool add_piece(std::uint64_t address, std::uint32_t at, std::size_t count);
  bool keep_start(text_start start);
  bool fail(std::string what);
  bool fail_at(std::uint64_t line, std::string what);

  std::span<const unsigned char> text_;
  input_format format_ = input_format::binary;
  std::vector<piece> pieces_;
  text_facts facts_;
  text_fault fault_;
  std::uint64_t size_ = 0;
  std::uint32_t line_ = 0;        // the line being read
  std::uint32_t end_line_ = 0;    // of the end record; 0: none yet
  std::uint32_t start_line_ = 0;  // of the start record kept
  // Intel HEX: the base in force, and whether it is a segment's.
  std::uint32_t base_ = 0;
  bool segment_ = false;
};

}  // namespace brenlo::info
