#include "brenlo/sym_format.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "brenlo/hex.h"

// The common listing line is read sixteen bytes at a time where SSE2 is
// always there (x86-64); elsewhere every line is read the careful way.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#define BRENLO_SSE2_LINES 1
#include <emmintrin.h>
#endif

namespace brenlo {

namespace {

// Each section's word as the listing pads it, by the section bits >> 8.
struct section_words {
  char word[8][sym_section_width];
  std::uint64_t as_word[8];  // the same eight bytes loaded as one word
  section_words() : word(), as_word() {
    for (unsigned i = 0; i < 8; ++i) {
      const char* w = section_word(i << 8);
      std::size_t at = 0;
      for (; w[at] != '\0'; ++at) word[i][at] = w[at];
      for (; at < sym_section_width; ++at) word[i][at] = ' ';
      std::memcpy(&as_word[i], word[i], sizeof as_word[i]);
    }
  }
};
static_assert(sym_section_width == sizeof(std::uint64_t));
const section_words padded_words;

// The hex digits of a field of 4 or 8 bytes, lower case, exactly as the
// writer prints them: the value right-aligned behind blanks with no
// leading zero (%8lx), the type with all its digits (%04x); false for
// anything else. Every byte of the field is looked at at once, as a lane of
// one 64-bit word: a listing has a few hundred thousand of these fields.
template <std::size_t width, bool zero_padded>
bool read_hex_field(const char* field, std::uint32_t& value) {
  static_assert(width == 4 || width == 8);
  constexpr std::uint64_t ones = width == 8 ? 0x0101010101010101u : 0x01010101u;
  constexpr std::uint64_t highs = ones * 0x80;
  std::uint64_t x = 0;  // byte k of the field in lane k
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&x, field, width);
  } else {
    for (std::size_t k = 0; k < width; ++k) {
      x |= std::uint64_t{static_cast<unsigned char>(field[k])} << (8 * k);
    }
  }
  if ((x & highs) != 0) return false;
  // Lane by lane (no carry leaves a lane below 0x80): b >= lo, b > hi.
  const auto at_least = [x](unsigned lo) { return (x + ones * (0x80 - lo)) & highs; };
  const auto above = [x](unsigned hi) { return (x + ones * (0x7F - hi)) & highs; };
  const std::uint64_t digit = (at_least('0') & ~above('9')) | (at_least('a') & ~above('f'));
  const std::uint64_t blank = ~((x ^ (ones * ' ')) + ones * 0x7F) & highs;
  if ((digit | blank) != highs || digit == 0) return false;
  // The blanks lead: the digits fill every lane from the first digit on.
  const std::uint64_t first_digit = digit & (~digit + 1);
  if (digit != (highs & ~(first_digit - 1))) return false;
  if (zero_padded && digit != highs) return false;
  // No leading zero but for the value 0 itself, in the last lane.
  const unsigned first_lane = static_cast<unsigned>(std::countr_zero(first_digit)) / 8;
  if (!zero_padded && first_lane + 1 < width && ((x >> (8 * first_lane)) & 0xFF) == '0') {
    return false;
  }
  // Each lane's value: '0'-'9' and 'a'-'f' by their low four bits (and 9
  // for a letter), a blank 0. Lane 0 is the field's first digit.
  const std::uint64_t n = (x & (ones * 0x0F)) + ((x >> 6) & ones) * 9;
  // Pairs of lanes into bytes, then pairs of bytes into 16 bits, the
  // earlier lane high.
  const std::uint64_t bytes = ((n & 0x00FF00FF00FF00FFu) << 4) | ((n & 0xFF00FF00FF00FF00u) >> 8);
  const std::uint64_t words =
      ((bytes & 0x000000FF000000FFu) << 8) | ((bytes & 0x00FF000000FF0000u) >> 16);
  value = width == 8 ? static_cast<std::uint32_t>((words & 0xFFFF) << 16 | (words >> 32 & 0xFFFF))
                     : static_cast<std::uint32_t>(words & 0xFFFF);
  return true;
}

}  // namespace

const char* section_word(unsigned type) {
  switch (type & section_mask) {
    case 0:
      return "CONST";
    case section_bss:
      return "BSS";
    case section_text:
      return "TEXT";
    case section_data:
      return "DATA";
    default:
      return "?";
  }
}

unsigned sym_title_trouble_line(const char* bytes, std::size_t size) {
  const auto differs = [&](std::size_t from, std::size_t to) {
    return size < to || std::memcmp(bytes + from, sym_title + from, to - from) != 0;
  };
  const std::size_t first_line = std::string_view(sym_title).find('\n') + 1;
  if (differs(0, first_line)) return 1;
  return differs(first_line, sym_title_size) ? 2 : 0;
}

// Performance-critical: 3,000 symbols a program are common, so no
// formatted print a line.
std::size_t format_sym_entry(char* out, const unsigned char* entry) {
  out[0] = '\t';
  char* p = out + sym_name_column;
  std::size_t name = 0;
  for (; name < sym_name_max && entry[name] != 0; ++name) {
    if (entry[name] == '\n') *p++ = '\r';
    *p++ = static_cast<char>(entry[name]);
  }
  // The columns behind the name, moved on by the CRs the name took.
  char* const line = p - sym_name_column - name;
  std::memset(p, ' ', sym_line_length - sym_name_column - name);
  const unsigned type = get_be16(entry + symbol_type_offset);
  char* at = line + sym_section_column;
  for (const char* word = section_word(type); *word != '\0'; ++word) *at++ = *word;
  // The value right-aligned without leading zeros (%8lx), the type with
  // them (%04x).
  std::uint32_t value = get_be32(entry + symbol_value_offset);
  char* digit = line + sym_value_column + sym_value_width;
  do {
    *--digit = hex_digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  char* type_digits = line + sym_type_column;
  for (int shift = 12; shift >= 0; shift -= 4) *type_digits++ = hex_digits[(type >> shift) & 0xF];
  line[sym_line_length] = '\r';
  line[sym_line_length + 1] = '\n';
  return static_cast<std::size_t>(line + sym_line_length + 2 - out);
}

namespace {

// Whether any of the count (at most 8) bytes at p is a CR, a line feed or
// a NUL: a name that needs the careful reading. A word at a time.
inline bool holds_line_bytes(const char* p, std::size_t count) {
  std::uint64_t x = 0;
  std::memcpy(&x, p, count);
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t highs = ones * 0x80;
  const auto zero_byte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  // The unused high bytes of a short load are set, so they match nothing.
  if (count < 8) x |= ~std::uint64_t{0} << (8 * count);
  return (zero_byte(x) | zero_byte(x ^ (ones * '\r')) | zero_byte(x ^ (ones * '\n'))) != 0;
}

}  // namespace

#if defined(BRENLO_SSE2_LINES)
namespace {

// For each set of the name field's bytes that are blanks (bit i: byte i),
// the name's length: one past the last byte that is not a blank.
constexpr std::array<std::uint8_t, 256> name_lengths = [] {
  std::array<std::uint8_t, 256> lengths{};
  for (unsigned blanks = 0; blanks < 256; ++blanks) {
    unsigned length = 8;
    while (length > 0 && (blanks >> (length - 1) & 1u) != 0) --length;
    lengths[blanks] = static_cast<std::uint8_t>(length);
  }
  return lengths;
}();

// The common line read at once, sixteen bytes at a time: a name without
// CR, LF or NUL, so that every field lies at its column. false for any
// other line, which is then read with care (for its trouble, if it has
// one); true only for a line the careful reading takes the same way.
inline bool parse_plain_line(const char* at, std::size_t left, sym_line& line) {
  if (left < sym_line_length + 2) return false;
  const auto load = [at](std::size_t from) {
    std::uint64_t w = 0;
    std::memcpy(&w, at + from, sizeof w);
    return w;
  };
  // Bytes 0-15: the tab, a name of 8 bytes without CR, LF or NUL, its
  // field's padding and the blank behind it (9-13).
  const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i head_frame =
      _mm_setr_epi8('\t', 0, 0, 0, 0, 0, 0, 0, 0, ' ', ' ', ' ', ' ', ' ', 0, 0);
  const auto head_framed =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, head_frame)));
  const auto line_bytes = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(head, _mm_set1_epi8('\r')),
                                                  _mm_cmpeq_epi8(head, _mm_set1_epi8('\n'))),
                                     _mm_cmpeq_epi8(head, _mm_setzero_si128()))));
  if ((head_framed & 0x3E01u) != 0x3E01u || (line_bytes & 0x01FEu) != 0) return false;
  // Bytes 22-37: blank, value (8), blank, type (4), CR LF.
  constexpr std::size_t from = sym_value_column - 1;
  static_assert(sym_type_column - 1 - from == 9 && sym_line_length - from == 14);
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + from));
  const auto in = [v](char lo, char hi) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(lo - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(hi + 1))));
  };
  const __m128i letter = in('a', 'f');
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(in('0', '9'), letter)));
  const auto blanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
  const __m128i frame = _mm_setr_epi8(' ', 0, 0, 0, 0, 0, 0, 0, 0, ' ', 0, 0, 0, 0, '\r', '\n');
  const auto framed = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, frame)));
  if ((framed & 0xC201u) != 0xC201u || (digits & 0x3C00u) != 0x3C00u) return false;
  // The value: blanks, then at least one digit to the end, and no leading
  // zero but for 0 itself.
  const unsigned value_digits = (digits >> 1) & 0xFFu, value_blanks = (blanks >> 1) & 0xFFu;
  if ((value_digits | value_blanks) != 0xFFu || (value_blanks & (value_blanks + 1)) != 0 ||
      value_digits == 0) {
    return false;
  }
  const auto first = static_cast<std::size_t>(std::countr_zero(value_digits));
  if (first < 7 && at[sym_value_column + first] == '0') return false;
  // Each byte's value: '0'-'9' and 'a'-'f' by their low four bits (and 9
  // for a letter), a blank 0; then pairs of nibbles into bytes, the earlier
  // one high.
  const __m128i nibbles =
      _mm_add_epi8(_mm_and_si128(v, _mm_set1_epi8(0x0F)), _mm_and_si128(letter, _mm_set1_epi8(9)));
  // Each pair of nibbles into a byte, the earlier one high: from the
  // value's first digit on (byte 23, odd here), and from the type's (36).
  const auto paired = [](__m128i n) {
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(n, _mm_set1_epi16(0x00FF)), 4),
                                       _mm_srli_epi16(n, 8));
    return _mm_packus_epi16(pairs, pairs);
  };
  const auto value_bytes =
      static_cast<std::uint32_t>(_mm_cvtsi128_si32(paired(_mm_srli_si128(nibbles, 1))));
  const std::uint32_t value = (value_bytes & 0xFFu) << 24 | (value_bytes & 0xFF00u) << 8 |
                              (value_bytes >> 8 & 0xFF00u) | value_bytes >> 24;
  const auto type_bytes =
      static_cast<std::uint32_t>(_mm_cvtsi128_si32(paired(_mm_srli_si128(nibbles, 10))));
  const std::uint32_t type = (type_bytes & 0xFFu) << 8 | (type_bytes >> 8 & 0xFFu);
  if (load(sym_section_column) != padded_words.as_word[(type & section_mask) >> 8]) return false;
  // The name up to its trailing blanks: one past its last byte that is
  // not one, read off the blanks found among bytes 1-8.
  const auto head_blanks =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(head, _mm_set1_epi8(' '))));
  const unsigned name_blanks = head_blanks >> sym_name_column & 0xFFu;
  const std::size_t name_length = name_lengths[name_blanks];
  const std::uint64_t name = load(sym_name_column);
  std::memcpy(line.name, &name, sym_name_max);
  line.name[name_length] = '\0';
  line.value = value;
  line.type = static_cast<std::uint16_t>(type);
  return true;
}

}  // namespace
#endif

namespace {
sym_trouble parse_sym_entry_with_care(const char* at, std::size_t left, sym_line& line,
                                      std::size_t& length, unsigned& lines);
}  // namespace

// Performance-critical: --where reads every listing of the image, a few
// hundred thousand lines.
sym_trouble parse_sym_entry(const char* at, std::size_t left, sym_line& line, std::size_t& length,
                            unsigned& lines) {
#if defined(BRENLO_SSE2_LINES)
  if (parse_plain_line(at, left, line)) {
    length = sym_line_length + 2;
    lines = 1;
    return sym_trouble::none;
  }
#endif
  return parse_sym_entry_with_care(at, left, line, length, lines);
}

std::size_t parse_plain_sym_entries(const char* at, std::size_t left, sym_line* out,
                                    std::size_t room) {
  constexpr std::size_t plain_length = sym_line_length + 2;
  std::size_t count = 0;
#if defined(BRENLO_SSE2_LINES)
  while (count < room && parse_plain_line(at, left, out[count])) {
    at += plain_length;
    left -= plain_length;
    ++count;
  }
#else
  std::size_t length = 0;
  unsigned lines = 0;
  while (count < room && left > 0 && (at[0] == '\t') &&
         parse_sym_entry_with_care(at, left, out[count], length, lines) == sym_trouble::none &&
         length == plain_length) {
    at += plain_length;
    left -= plain_length;
    ++count;
  }
#endif
  return count;
}

namespace {

sym_trouble parse_sym_entry_with_care(const char* at, std::size_t left, sym_line& line,
                                      std::size_t& length, unsigned& lines) {
  if (left == 0 || at[0] != '\t') return sym_trouble::not_a_line;
  // The name field: 12 bytes as printed, each CR LF in it one line feed.
  // Most names hold none: their field is read where it lies.
  char copied[sym_name_width];
  const char* field = at + sym_name_column;
  std::size_t p = sym_name_column + sym_name_width;
  lines = 1;
  if (left < p || holds_line_bytes(field, 8) || holds_line_bytes(field + 8, 4)) {
    p = sym_name_column;
    for (std::size_t k = 0; k < sym_name_width; ++k) {
      if (p >= left) return sym_trouble::line_end;
      if (at[p] == '\r' && p + 1 < left && at[p + 1] == '\n') {
        copied[k] = '\n';
        p += 2;
        ++lines;
      } else if (at[p] == '\n') {
        return sym_trouble::line_end;
      } else if (at[p] == '\0') {
        return sym_trouble::not_a_line;  // a name ends at its NUL: none is printed
      } else {
        copied[k] = at[p++];
      }
    }
    field = copied;
  }
  // The rest has one length: the line as printed, moved on by the CRs.
  const std::size_t shift = p - sym_name_column - sym_name_width;
  const std::size_t end = sym_line_length + shift;
  if (left < end + 2 || at[end] != '\r' || at[end + 1] != '\n') {
    const void* feed = std::memchr(at + p, '\n', left - p);
    const bool line_ends_early = feed != nullptr && static_cast<const char*>(feed) < at + end + 1;
    return line_ends_early || left < end + 2 ? sym_trouble::line_end : sym_trouble::not_a_line;
  }
  const char* rest = at + shift;  // columns as in a line without line feeds
  if (std::memcmp(field + sym_name_max, "    ", sym_name_width - sym_name_max) != 0 ||
      rest[sym_section_column - 1] != ' ' || rest[sym_value_column - 1] != ' ' ||
      rest[sym_type_column - 1] != ' ') {
    return sym_trouble::not_a_line;
  }
  std::uint32_t type = 0;
  if (!read_hex_field<sym_value_width, false>(rest + sym_value_column, line.value) ||
      !read_hex_field<sym_type_width, true>(rest + sym_type_column, type)) {
    return sym_trouble::not_a_line;
  }
  if (std::memcmp(padded_words.word[(type & section_mask) >> 8], rest + sym_section_column,
                  sym_section_width) != 0) {
    return sym_trouble::section;
  }
  // The name up to its trailing blanks: on a little-endian host the last
  // byte of the eight that is not one is found in a word.
  std::memcpy(line.name, field, sym_name_max);
  std::size_t name_length = sym_name_max;
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t name = 0;
    std::memcpy(&name, field, sym_name_max);
    const std::uint64_t not_blank = name ^ 0x2020202020202020u;
    name_length = not_blank == 0
                      ? 0
                      : sym_name_max - static_cast<std::size_t>(std::countl_zero(not_blank)) / 8;
  } else {
    while (name_length > 0 && field[name_length - 1] == ' ') --name_length;
  }
  line.name[name_length] = '\0';
  line.type = static_cast<std::uint16_t>(type);
  length = end + 2;
  return sym_trouble::none;
}

}  // namespace

}  // namespace brenlo
