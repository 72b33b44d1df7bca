/*
 * Reads Intel HEX and S-record text in two passes. read() checks every non-blank line's mark,
 * digits, count and checksum, then passes the decoded bytes to read_intel or read_srec, which keep
 * each data record as a piece: its address, the offset of its digits in the text, its line and its
 * length. After the last line, read() sorts the pieces by address and derives the origin and size.
 * put_bytes then decodes each piece's digits again from the same text into the caller's buffer, so
 * that text must still be held. It fills and records the gaps and checks that overlapping pieces
 * agree.
 */
#include "walk/hex_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "brenlo/hex.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

constexpr unsigned char dos_end_of_file = 0x1A;
// One past the highest 32-bit address: add_piece refuses any piece reaching beyond it, so a
// piece's start always fits its uint32_t field.
constexpr std::uint64_t address_end = std::uint64_t{1} << 32;
// The most bytes a record's line gives: a count of 255 and the fields
// around its data.
constexpr std::size_t max_record_bytes = 255 + 5;

// LF is not a blank here because it ends the line.
bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Any byte outside this set (printable ASCII, tab, LF, CR) makes format_of treat the input as
// binary.
bool text_byte(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n' || c == '\r';
}

// Each byte's value as a hex digit (either case); 0xFF for any other.
// Performance-critical: every digit of a text is looked up here twice
// (docs/performance.md: a quarter of the time hex_digit_value's branches
// took).
const auto digit_values = [] {
  std::array<unsigned char, 256> values{};
  for (unsigned c = 0; c < 256; ++c) {
    const int v = hex_digit_value(static_cast<char>(c));
    // No hex digit is worth more than 15, so 0xFF marks a non-digit without ambiguity.
    values[c] = v < 0 ? 0xFF : static_cast<unsigned char>(v);
  }
  return values;
}();

// Two hex digits already checked, as a byte.
unsigned char byte_of(const unsigned char* digits) {
  // Both must be digits, since 0xFF would corrupt the result; for example "3F" gives 3 << 4 | 15 =
  // 0x3F.
  return static_cast<unsigned char>(digit_values[digits[0]] << 4 | digit_values[digits[1]]);
}

// The high-first value of count bytes.
std::uint64_t high_first(const unsigned char* bytes, std::size_t count) {
  std::uint64_t value = 0;
  // For example, bytes 12 34 give 0x1234; callers pass at most 4 bytes.
  for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

// The bytes behind an S-record's type: its address's length, by type.
std::size_t srec_address_bytes(char type) {
  // S3, S7 and the reserved S4 fall to the default, but read() rejects S4 before it gets here.
  switch (type) {
    case '0':
    case '1':
    case '5':
    case '9':
      return 2;
    case '2':
    case '6':
    case '8':
      return 3;
    default:
      return 4;
  }
}

}  // namespace

const char* format_name(input_format format) {
  switch (format) {
    case input_format::intel_hex:
      return info_msg::format_intel_hex;
    case input_format::s_records:
      return info_msg::format_s_records;
    case input_format::binary:
      break;
  }
  // Binary breaks out of the switch to share this fallback, which also catches any value outside
  // the enum.
  return info_msg::format_binary;
}

input_format format_of(std::span<const unsigned char> bytes, std::optional<binary_look>& looked) {
  // Cleared first so that it holds a value only when a text-like input turns out to be binary.
  looked.reset();
  std::size_t first = 0;
  while (first < bytes.size() && (blank(bytes[first]) || bytes[first] == '\n')) ++first;
  // An empty input, or one of only blanks and newlines, counts as binary.
  if (first == bytes.size()) return input_format::binary;
  input_format like = input_format::binary;
  if (bytes[first] == ':') {
    like = input_format::intel_hex;
  } else if (bytes[first] == 'S' && first + 1 < bytes.size() && bytes[first + 1] >= '0' &&
             bytes[first + 1] <= '9') {
    like = input_format::s_records;
  }
  if (like == input_format::binary) return like;
  // Trailing DOS end-of-file marks are not checked as text, but a 1A byte anywhere before them
  // makes the input binary.
  std::size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == dos_end_of_file) --end;
  std::uint64_t line = 1;
  for (std::size_t k = 0; k < end; ++k) {
    const unsigned char c = bytes[k];
    if (c == '\n') {
      ++line;
    } else if (!text_byte(c)) {
      // The offset is the byte's index; lines are counted from 1 by LF.
      looked = binary_look{like, k, line, c};
      return input_format::binary;
    }
  }
  return like;
}

// reads must not be empty, because front() is read unchecked.
text_facts reads_as_one(const std::vector<const text_facts*>& reads) {
  text_facts one = *reads.front();
  for (std::size_t i = 1; i < reads.size(); ++i) {
    const text_facts& read = *reads[i];
    // Once any read differs in format from the first, mixed stays true.
    one.mixed = one.mixed || read.format != one.format;
    one.gaps.insert(one.gaps.end(), read.gaps.begin(), read.gaps.end());
    if (!one.start) one.start = read.start;
    if (one.header.empty()) one.header = read.header;
  }
  // Every read's gaps, those that overlap or touch made one.
  std::sort(one.gaps.begin(), one.gaps.end(),
            [](const address_range& a, const address_range& b) { return a.first < b.first; });
  std::vector<address_range> gaps;
  for (const address_range& gap : one.gaps) {
    // Touching gaps merge too: [0,9] and [10,20] become [0,20] because 10 <= 9 + 1.
    if (!gaps.empty() && gap.first <= gaps.back().last + 1) {
      gaps.back().last = std::max(gaps.back().last, gap.last);
    } else {
      gaps.push_back(gap);
    }
  }
  one.gaps = std::move(gaps);
  return one;
}

// Stores the fault and returns false, so every check can end with a single `return fail(...)`.
bool hex_reader::fail_at(std::uint64_t line, std::string what) {
  fault_ = {line, std::move(what)};
  return false;
}

bool hex_reader::fail(std::string what) { return fail_at(line_, std::move(what)); }

bool hex_reader::read(std::span<const unsigned char> text, input_format format, text_origin origin,
                      std::uint64_t limit) {
  // Every per-text field is reset so the same reader can be used for another text.
  text_ = text;
  format_ = format;
  facts_ = {};
  facts_.format = format;
  pieces_.clear();
  size_ = 0;
  line_ = end_line_ = start_line_ = 0;
  base_ = 0;
  segment_ = false;
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == dos_end_of_file) --end;
  const unsigned char* const all = text.data();
  // The count-byte check comes before any decoding and caps n at 255 + 5, so this buffer never
  // overflows.
  unsigned char bytes[max_record_bytes];
  std::size_t at = 0;
  std::uint32_t last_line = 0;
  while (at < end) {
    ++line_;
    const auto* newline = static_cast<const unsigned char*>(std::memchr(all + at, '\n', end - at));
    // line_end excludes the LF; a CR before it is trimmed as a blank.
    const std::size_t line_end = newline != nullptr ? static_cast<std::size_t>(newline - all) : end;
    std::size_t from = at, to = line_end;
    at = line_end + 1;
    while (from < to && blank(all[from])) ++from;
    while (to > from && blank(all[to - 1])) --to;
    // Blank lines still advance line_ but do not move last_line.
    if (from == to) continue;
    last_line = line_;
    // Any record after the end record fails, and the message names the end record's line.
    if (end_line_ != 0) return fail(fill_in(info_msg::hex_behind_end, number(end_line_)));
    const bool intel = format == input_format::intel_hex;
    const std::size_t mark = intel ? 1 : 2;
    if (to - from < mark || (intel ? all[from] != ':' : all[from] != 'S')) {
      return fail(
          fill_in(info_msg::hex_no_mark, intel ? info_msg::intel_mark : info_msg::srec_mark));
    }
    const char type = intel ? '\0' : static_cast<char>(all[from + 1]);
    if (!intel && (type < '0' || type > '9' || type == '4')) {
      return fail(fill_in(info_msg::srec_type, type));
    }
    const std::size_t digits_at = from + mark;
    const std::size_t digits = to - digits_at;
    // Every digit is checked before any is decoded, so byte_of never sees a 0xFF entry.
    for (std::size_t k = digits_at; k < to; ++k) {
      if (digit_values[all[k]] == 0xFF) {
        return fail(fill_in(info_msg::hex_not_a_digit, static_cast<char>(all[k])));
      }
    }
    if (digits % 2 != 0) return fail(fill_in(info_msg::hex_odd_digits, number(digits)));
    const std::size_t n = digits / 2;
    // Intel HEX needs count, two address bytes, type and sum; read_srec checks the S-record
    // minimum for its address length.
    const std::size_t least = intel ? 5 : 1;
    if (n < least) return fail(fill_in(info_msg::hex_too_short, number(n)));
    // The count byte tells the line's length before any more is decoded.
    const std::size_t count = byte_of(all + digits_at);
    // For example, Intel ":0300300002337A1E" has n = 8 and count 3, so wanted = 3 + 5 = 8; an
    // S-record's count covers every byte after it.
    const std::size_t wanted = intel ? count + 5 : count + 1;
    if (n != wanted) {
      return fail(fill_in(info_msg::hex_count, number(count), number(wanted), number(n)));
    }
    unsigned sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      bytes[i] = byte_of(all + digits_at + 2 * i);
      sum += bytes[i];
    }
    const unsigned given = bytes[n - 1];
    const unsigned others = sum - given;
    // For example, if the other bytes sum to 0x1E2: Intel needs (0x100 - 0xE2) & 0xFF = 0x1E, so
    // the line sums to 0 mod 256; an S-record needs ~0xE2 & 0xFF = 0x1D.
    const unsigned needed = intel ? (0x100 - (others & 0xFF)) & 0xFF : ~others & 0xFF;
    if (given != needed)
      return fail(fill_in(info_msg::hex_checksum, number(given), number(needed)));
    // The offset of the count digits; read_intel and read_srec add the field widths to reach the
    // data digits.
    const auto data_at = static_cast<std::uint32_t>(digits_at);
    if (!(intel ? read_intel(bytes, n, data_at) : read_srec(type, bytes, n, data_at))) {
      return false;
    }
  }
  // S-records may end without an end record; Intel HEX may not.
  if (format == input_format::intel_hex && end_line_ == 0) {
    // At the last record (a text of none is not taken for Intel HEX).
    return fail_at(std::max<std::uint32_t>(last_line, 1), info_msg::intel_no_end);
  }
  if (pieces_.empty()) return true;
  // The pieces by address, each address's in the order of their lines; a
  // file written in order is so already.
  const auto by_address = [](const piece& a, const piece& b) { return a.address < b.address; };
  // A stable sort keeps pieces at the same address in line order, so the earlier line's bytes are
  // the ones put_bytes compares against.
  if (!std::is_sorted(pieces_.begin(), pieces_.end(), by_address)) {
    std::stable_sort(pieces_.begin(), pieces_.end(), by_address);
  }
  // The highest end need not come from the last piece: with pieces at 0 (100 bytes) and at 10 (5
  // bytes), it is 100, from the first.
  const piece* highest = &pieces_.front();
  for (const piece& p : pieces_) {
    if (std::uint64_t{p.address} + p.count > std::uint64_t{highest->address} + highest->count) {
      highest = &p;
    }
  }
  const std::uint64_t end_address = std::uint64_t{highest->address} + highest->count;
  // With a zero origin the size runs from address 0, so gaps below the first piece count toward
  // the limit.
  facts_.origin = origin == text_origin::zero ? 0 : pieces_.front().address;
  size_ = end_address - facts_.origin;
  if (size_ > limit) {
    // The message gives the last address (one less than the end) and is reported at the line of
    // the piece that reaches it.
    return fail_at(highest->line, fill_in(info_msg::hex_past_limit, number(end_address - 1),
                                          number(facts_.origin)));
  }
  return true;
}

bool hex_reader::add_piece(std::uint64_t address, std::uint32_t at, std::size_t count) {
  // The sum is done in 64 bits: base 0xFFFF0000, offset 0xFFFF and count 2 give 0x100000001, which
  // fails; a count of 1 ends exactly at address_end and passes.
  if (address + count > address_end) return fail(info_msg::hex_past_32_bits);
  // An empty data record is still checked and counted but adds no piece.
  if (count == 0) return true;
  pieces_.push_back(
      {static_cast<std::uint32_t>(address), at, line_, static_cast<std::uint32_t>(count)});
  return true;
}

bool hex_reader::keep_start(text_start start) {
  // Repeating the same start is accepted; a different one fails, naming the first start's line and
  // address.
  if (facts_.start && *facts_.start != start) {
    return fail(fill_in(info_msg::hex_second_start, number(start.address), number(start_line_),
                        number(facts_.start->address)));
  }
  facts_.start = start;
  start_line_ = line_;
  return true;
}

// bytes: count, address (2), type, data, sum; at: the digits' offset.
bool hex_reader::read_intel(const unsigned char* bytes, std::size_t n, std::uint32_t at) {
  const unsigned type = bytes[3];
  const std::size_t count = n - 5;
  const unsigned char* data = bytes + 4;
  const auto length_is = [&](std::size_t wanted) {
    if (count == wanted) return true;
    return fail(fill_in(info_msg::intel_type_length, number(type), number(count), number(wanted)));
  };
  const auto offset = static_cast<std::uint32_t>(high_first(bytes + 1, 2));
  // The data digits sit after count (2 digits), address (4) and type (2).
  const std::uint32_t data_at = at + 8;
  switch (type) {
    case 0x00:
      ++facts_.records;
      // Under a linear base or none, a record may run on across a 64 KiB boundary.
      if (!segment_) return add_piece(std::uint64_t{base_} + offset, data_at, count);
      {
        // Within the segment, the addresses wrap round at 64 KiB.
        const std::size_t first = std::min<std::size_t>(count, 0x10000 - offset);
        if (!add_piece(std::uint64_t{base_} + offset, data_at, first)) return false;
        return add_piece(base_, data_at + static_cast<std::uint32_t>(2 * first), count - first);
      }
    case 0x01:
      if (!length_is(0)) return false;
      end_line_ = line_;
      return true;
    case 0x02:
      if (!length_is(2)) return false;
      // For example, data 1000 gives the base 0x10000.
      base_ = static_cast<std::uint32_t>(high_first(data, 2) << 4);
      segment_ = true;
      return true;
    case 0x03:
      if (!length_is(4)) return false;
      // CS and IP are kept together as one 32-bit value, CS in the high half.
      return keep_start({static_cast<std::uint32_t>(high_first(data, 4)), true});
    case 0x04:
      if (!length_is(2)) return false;
      // For example, data 0800 gives the base 0x08000000.
      base_ = static_cast<std::uint32_t>(high_first(data, 2) << 16);
      segment_ = false;
      return true;
    case 0x05:
      if (!length_is(4)) return false;
      return keep_start({static_cast<std::uint32_t>(high_first(data, 4)), false});
    default:
      return fail(fill_in(info_msg::intel_type, number(type)));
  }
}

// bytes: count, address, data, sum; at: the digits' offset.
bool hex_reader::read_srec(char type, const unsigned char* bytes, std::size_t n, std::uint32_t at) {
  const std::size_t address_bytes = srec_address_bytes(type);
  // The record needs room for the count, the address and the sum.
  if (n < 1 + address_bytes + 1) {
    return fail(fill_in(info_msg::srec_short, type, number(n - 1), number(address_bytes)));
  }
  const std::uint64_t address = high_first(bytes + 1, address_bytes);
  const unsigned char* data = bytes + 1 + address_bytes;
  const std::size_t count = n - 2 - address_bytes;
  // The data digits follow the count and address bytes, two digits per byte; for S2 that is 2 * (1
  // + 3) = 8 digits.
  const std::uint32_t data_at = at + static_cast<std::uint32_t>(2 * (1 + address_bytes));
  switch (type) {
    case '0':
      // Only the first S0's data is kept.
      if (facts_.header.empty()) facts_.header.assign(data, data + count);
      return true;
    case '1':
    case '2':
    case '3':
      ++facts_.records;
      return add_piece(address, data_at, count);
    default:
      break;
  }
  // S5 through S9 must carry no data.
  if (count != 0) {
    return fail(fill_in(info_msg::srec_no_data, type, counted<info_msg::n_bytes>(count).c_str()));
  }
  if (type == '5' || type == '6') {
    // The S5 or S6 address must equal the number of data records read so far.
    if (address == facts_.records) return true;
    return fail(fill_in(info_msg::srec_count, number(address), number(facts_.records)));
  }
  // S7 through S9 end the text, and their address is kept as the start.
  end_line_ = line_;
  return keep_start({static_cast<std::uint32_t>(address), false});
}

// out must hold at least size() bytes, and the text given to read() must still be alive.
bool hex_reader::put_bytes(std::span<unsigned char> out, unsigned char fill) {
  facts_.gaps.clear();
  facts_.gap_fill = fill;
  const std::uint64_t origin = facts_.origin;
  std::uint64_t covered = 0;  // behind the last byte given so far, from the origin
  for (std::size_t k = 0; k < pieces_.size(); ++k) {
    const piece& p = pieces_[k];
    const std::uint64_t from = p.address - origin;
    const unsigned char* digits = text_.data() + p.at;
    // For example, with origin 0x100, covered 0x10 and a piece at 0x120: out[0x10, 0x20) is filled
    // and the gap 0x110–0x11F is recorded.
    if (from > covered) {
      std::fill(out.begin() + static_cast<std::ptrdiff_t>(covered),
                out.begin() + static_cast<std::ptrdiff_t>(from), fill);
      facts_.gaps.push_back({origin + covered, origin + from - 1});
      covered = from;
    }
    // Where earlier pieces gave these addresses already (they start no
    // later), the bytes must agree.
    std::size_t i = 0;
    // The pieces are sorted and covered is the furthest end so far, so only a prefix of a piece
    // can overlap earlier ones.
    for (; i < p.count && from + i < covered; ++i) {
      const unsigned char here = byte_of(digits + 2 * i), before = out[from + i];
      if (here == before) continue;
      const std::uint64_t address = p.address + i;
      std::uint32_t other = 0;
      // The first earlier piece holding the address is the one that wrote it, because later pieces
      // write only past covered.
      for (std::size_t j = 0; j < k; ++j) {
        if (pieces_[j].address <= address &&
            address < std::uint64_t{pieces_[j].address} + pieces_[j].count) {
          other = pieces_[j].line;
          break;
        }
      }
      // Said at the later of the two lines, as a reader meets it.
      const bool later = p.line >= other;
      return fail_at(later ? p.line : other,
                     fill_in(info_msg::hex_conflict, number(address), number(later ? here : before),
                             number(later ? before : here), number(later ? other : p.line)));
    }
    // The rest of the piece lies past covered and is written directly.
    for (; i < p.count; ++i) out[from + i] = byte_of(digits + 2 * i);
    covered = std::max<std::uint64_t>(covered, from + p.count);
  }
  return true;
}

}  // namespace brenlo::info
