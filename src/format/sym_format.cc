#include "brenlo/sym_format.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "brenlo/hex.h"

namespace brenlo {

namespace {

// Each section's word as the listing pads it, by the section bits >> 8.
struct section_words {
  char word[8][sym_section_width];
  section_words() : word() {
    for (unsigned i = 0; i < 8; ++i) {
      const char* w = section_word(i << 8);
      std::size_t at = 0;
      for (; w[at] != '\0'; ++at) word[i][at] = w[at];
      for (; at < sym_section_width; ++at) word[i][at] = ' ';
    }
  }
};
const section_words padded_words;

// The hex digits of a field, lower case, exactly as the writer prints
// them: the value right-aligned behind blanks with no leading zero
// (%8lx), the type with all its digits (%04x); false for anything else.
template <std::size_t width, bool zero_padded>
bool read_hex_field(const char* field, std::uint32_t& value) {
  std::size_t k = 0;
  while (k < width && field[k] == ' ') ++k;
  if (k == width || (zero_padded && k != 0)) return false;
  // No leading zero in a value but for the value 0 itself.
  if (!zero_padded && field[k] == '0' && k + 1 < width) return false;
  value = 0;
  for (; k < width; ++k) {
    const char c = field[k];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    value = value << 4 | digit;
  }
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

// Whether any of the count bytes at p is a CR, a line feed or a NUL: a name
// that needs the careful reading.
bool holds_line_bytes(const char* p, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (p[k] == '\r' || p[k] == '\n' || p[k] == '\0') return true;
  }
  return false;
}

}  // namespace

sym_trouble parse_sym_entry(const char* at, std::size_t left, sym_line& line, std::size_t& length,
                            unsigned& lines) {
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
  // The name up to its trailing blanks.
  std::memcpy(line.name, field, sym_name_max);
  std::size_t name_length = sym_name_max;
  while (name_length > 0 && field[name_length - 1] == ' ') --name_length;
  line.name[name_length] = '\0';
  line.type = static_cast<std::uint16_t>(type);
  length = end + 2;
  return sym_trouble::none;
}

}  // namespace brenlo
