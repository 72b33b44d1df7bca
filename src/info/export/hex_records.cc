/*
 * Turns an image's bytes into Intel HEX or Motorola S-record lines. hex_writer collects up to 32
 * consecutive bytes and writes them as a line when the run of addresses breaks, the buffer fills
 * or, in Intel HEX, a 64 KiB boundary is reached. data fills the buffer, flush_line puts the
 * address in front (in Intel HEX after an extended-address record whenever the high 16 bits
 * change), and emit writes each line with its count and checksum. The constructor writes the S0
 * header first, and finish must come last: it writes the pending line and then the count and end
 * records. After a write fails, no further line is written.
 */
#include "export/hex_records.h"

#include <algorithm>

namespace brenlo::info {

namespace {

constexpr char upper_digits[] = "0123456789ABCDEF";
// The most bytes a line's fields take: the S0 header's address and name.
constexpr std::size_t max_fields = 2 + 64;

// The low count bytes of value at to, the highest first; count.
std::size_t put_high_first(unsigned char* to, std::uint64_t value, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Highest byte first: value 0x1234 with count 2 gives 0x12 then 0x34.
    to[i] = static_cast<unsigned char>(value >> (8 * (count - 1 - i)));
  }
  return count;
}

}  // namespace

std::optional<hex_format> hex_format_named(const std::string& word) {
  if (word == "ihex") return hex_format::ihex;
  if (word == "srec") return hex_format::srec;
  return std::nullopt;
}

hex_writer::hex_writer(whole_output& out, hex_format format, bool wide, const std::string& name)
    : out_(out), format_(format), wide_(wide) {
  if (format_ == hex_format::srec) {
    // The header's two address bytes stay 0000, and the name is cut to 64 bytes so the fields fit
    // in max_fields.
    unsigned char header[max_fields] = {0, 0};
    const std::size_t length = std::min<std::size_t>(name.size(), max_fields - 2);
    std::copy_n(name.begin(), length, header + 2);
    emit('0', header, 2 + length);
  }
}

void hex_writer::emit(char type, const unsigned char* fields, std::size_t count) {
  // Mark and type, then count, the fields (or type, address and data) and
  // the sum as hex digits, then the line end.
  char text[2 + 2 * (1 + 1 + max_fields + 1) + 1];
  std::size_t at = 0;
  unsigned sum = 0;
  const auto put = [&](unsigned byte) {
    text[at++] = upper_digits[byte >> 4 & 0xF];
    text[at++] = upper_digits[byte & 0xF];
    sum += byte;
  };
  if (format_ == hex_format::ihex) {
    // fields: address (2) then data; the count is of the data.
    text[at++] = ':';
    // The first two fields are the address, so only the rest count as data.
    put(static_cast<unsigned>(count - 2));
    put(fields[0]);
    put(fields[1]);
    // The type comes as a digit character: '4' becomes the byte 04.
    put(static_cast<unsigned>(type - '0'));
    for (std::size_t i = 2; i < count; ++i) put(fields[i]);
    // The sum covers count, address, type and data. A low byte of 0xF3 gives 0x0D; the outer mask
    // turns 0x100 into 0 when the low byte is 0.
    put((0x100 - (sum & 0xFF)) & 0xFF);
  } else {
    // fields: address then data; the count includes the checksum.
    text[at++] = 'S';
    text[at++] = type;
    // Address and data plus the checksum: an S2 line of 32 bytes has 3 + 32 + 1 = 36 (0x24).
    put(static_cast<unsigned>(count + 1));
    for (std::size_t i = 0; i < count; ++i) put(fields[i]);
    // A low byte of 0xF3 gives 0x0C.
    put(~sum & 0xFF);
  }
  text[at++] = '\n';
  // After the first failed write, later lines are dropped, and failed() stays true.
  if (!failed_ && !out_.write(text, at)) failed_ = true;
}

void hex_writer::data(std::uint64_t address, const unsigned char* bytes, std::size_t count) {
  while (count > 0) {
    // A line holds consecutive bytes, and in Intel HEX no 64 KiB boundary.
    const bool follows = used_ > 0 && line_address_ + used_ == address;
    // A line is written out when the new bytes do not continue it, when it is full, or when an
    // Intel HEX address reaches a 64 KiB boundary.
    if (used_ > 0 && (!follows || used_ == sizeof line_ ||
                      (format_ == hex_format::ihex && (address & 0xFFFF) == 0))) {
      flush_line();
    }
    if (used_ == 0) line_address_ = address;
    std::size_t take = std::min(count, sizeof line_ - used_);
    if (format_ == hex_format::ihex) {
      // At 0x1FFF8 only 8 bytes are taken, so the line ends at the boundary and the loop's next
      // pass, at 0x20000, flushes it.
      take = static_cast<std::size_t>(std::min<std::uint64_t>(take, 0x10000 - (address & 0xFFFF)));
    }
    std::copy_n(bytes, take, line_ + used_);
    used_ += take;
    bytes += take;
    count -= take;
    address += take;
  }
}

void hex_writer::flush_line() {
  if (used_ == 0) return;
  // Only the low 32 bits of the address are written.
  const auto address = static_cast<std::uint32_t>(line_address_);
  unsigned char fields[4 + sizeof line_];
  std::size_t at = 0;
  if (format_ == hex_format::ihex) {
    const std::uint32_t high = address >> 16;
    // Before the first line, and whenever a line's high half differs, as 0x0001FFE0 after
    // 0x0000FFF0 does.
    if (!high_said_ || high != high_) {
      unsigned char extended[4] = {0, 0};
      // Two zero address bytes, then the 2-byte high half as the record's data.
      emit('4', extended, 2 + put_high_first(extended + 2, high, 2));
      high_ = high;
      high_said_ = true;
    }
    at = put_high_first(fields, address, 2);
  } else {
    // S3 takes a 4-byte address and S2 a 3-byte one.
    at = put_high_first(fields, address, wide_ ? 4 : 3);
  }
  std::copy_n(line_, used_, fields + at);
  emit(format_ == hex_format::ihex ? '0' : (wide_ ? '3' : '2'), fields, at + used_);
  ++lines_;
  used_ = 0;
}

char srec_count_type(std::uint64_t lines) {
  // 65535 lines give S5, 65536 give S6, and more than 16777215 give no count record.
  if (lines <= 0xFFFF) return '5';
  return lines <= 0xFFFFFF ? '6' : '\0';
}

void hex_writer::finish(std::optional<std::uint32_t> start) {
  flush_line();
  const std::uint32_t s = start.value_or(0);
  if (format_ == hex_format::ihex) {
    if (start) {
      unsigned char fields[6] = {0, 0};
      // Written only when a start is given, as 4 bytes behind a zero address.
      emit('5', fields, 2 + put_high_first(fields + 2, s, 4));
    }
    const unsigned char end[2] = {0, 0};
    emit('1', end, 2);
    return;
  }
  unsigned char fields[4];
  if (const char type = srec_count_type(lines_); type != '\0') {
    // The count record's address field holds the line count, in 2 or 3 bytes.
    emit(type, fields, put_high_first(fields, lines_, type == '5' ? 2 : 3));
  }
  // Without a start, the end record carries address 0.
  emit(wide_ ? '7' : '8', fields, put_high_first(fields, s, wide_ ? 4 : 3));
}

}  // namespace brenlo::info
