#include "info/symbol_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "brenlo/symbol_listing_format.h"
#include "info/info_messages.h"

namespace brenlo::info {

namespace {

// The value of each hex digit of the listing (lower case), not_hex for any
// other byte.
constexpr unsigned char not_hex = 0xFF;
struct hex_digits {
  unsigned char value[256];
  constexpr hex_digits() : value() {
    for (int c = 0; c < 256; ++c) value[c] = not_hex;
    for (int c = '0'; c <= '9'; ++c) value[c] = static_cast<unsigned char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) value[c] = static_cast<unsigned char>(c - 'a' + 10);
  }
};
constexpr hex_digits hex;

// The hex digits of the field, after its leading blanks (right-aligned
// fields); false for anything else.
bool read_hex_field(const char* field, std::size_t width, std::uint32_t& value) {
  std::size_t at = 0;
  while (at < width && field[at] == ' ') ++at;
  if (at == width) return false;
  value = 0;
  for (; at < width; ++at) {
    const unsigned char digit = hex.value[static_cast<unsigned char>(field[at])];
    if (digit == not_hex) return false;
    value = value * 16 + digit;
  }
  return true;
}

// Each section's word as the listing pads it, by the section bits >> 8.
struct section_words {
  char word[8][listing_section_width];
  section_words() : word() {
    for (unsigned i = 0; i < 8; ++i) {
      const char* w = section_word(i << 8);
      std::size_t at = 0;
      for (; w[at] != '\0'; ++at) word[i][at] = w[at];
      for (; at < listing_section_width; ++at) word[i][at] = ' ';
    }
  }
};
const section_words padded_words;

// The field without the blanks that pad it on the right.
std::size_t trimmed(const char* field, std::size_t width) {
  while (width > 0 && field[width - 1] == ' ') --width;
  return width;
}

std::string title_line() {
  char title[64];
  std::snprintf(title, sizeof title, listing_title_format, listing_title_words[0],
                listing_title_words[1], listing_title_words[2]);
  return std::string(title, std::strcspn(title, "\n"));
}

// One entry line, without its CR LF; the trouble when it is not one.
const char* read_entry(const char* line, std::size_t length, symbol& s) {
  if (length != listing_line_length || line[0] != '\t' || line[listing_section_column - 1] != ' ' ||
      line[listing_value_column - 1] != ' ' || line[listing_type_column - 1] != ' ') {
    return info_msg::listing_not_a_line;
  }
  const std::size_t name = trimmed(line + listing_name_column, listing_name_width);
  if (name > sizeof s.name - 1) return info_msg::listing_not_a_line;
  std::memcpy(s.name, line + listing_name_column, name);
  std::uint32_t type = 0;
  if (!read_hex_field(line + listing_value_column, listing_value_width, s.value) ||
      !read_hex_field(line + listing_type_column, listing_type_width, type)) {
    return info_msg::listing_not_a_line;
  }
  if (std::memcmp(padded_words.word[(type & section_mask) >> 8], line + listing_section_column,
                  listing_section_width) != 0) {
    return info_msg::listing_section;
  }
  s.section_bits = static_cast<std::uint16_t>(type & section_mask);
  return nullptr;
}

bool read_whole(const std::string& path, std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  constexpr std::size_t chunk = 65536;
  char block[chunk];
  for (std::size_t n; (n = std::fread(block, 1, chunk, file)) > 0;) bytes.append(block, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

}  // namespace

const symbol* symbol_table::at_or_below(std::span<const symbol> section, std::uint32_t value) {
  auto it = std::upper_bound(section.begin(), section.end(), value,
                             [](std::uint32_t v, const symbol& s) { return v < s.value; });
  if (it == section.begin()) return nullptr;
  return &*(it - 1);
}

std::optional<listing_trouble> read_listing(const std::string& path, symbol_table& table) {
  std::string bytes;
  if (!read_whole(path, bytes)) return listing_trouble{0, info_msg::listing_unreadable};
  const std::string title = title_line();
  unsigned long number = 0;
  // An entry line takes its 36 bytes and the CR LF.
  table.all.reserve(bytes.size() / (listing_line_length + 2));
  const char* at = bytes.data();
  const char* const end = at + bytes.size();
  while (at < end) {
    ++number;
    // Entry lines all have one length: look there first.
    const std::size_t left = static_cast<std::size_t>(end - at);
    const auto* feed = left > listing_line_length + 1 && at[listing_line_length + 1] == '\n'
                           ? at + listing_line_length + 1
                           : static_cast<const char*>(std::memchr(at, '\n', left));
    if (feed == nullptr || feed == at || feed[-1] != '\r') {
      return listing_trouble{number, info_msg::listing_line_end};
    }
    const char* line = at;
    const auto length = static_cast<std::size_t>(feed - 1 - at);
    at = feed + 1;
    if (number == 1) {
      if (length != title.size() || std::memcmp(line, title.data(), length) != 0) {
        return listing_trouble{number, info_msg::listing_no_title};
      }
      continue;
    }
    if (number == 2) {
      if (length != 0) return listing_trouble{number, info_msg::listing_not_a_line};
      continue;
    }
    symbol s;
    if (const char* what = read_entry(line, length, s)) return listing_trouble{number, what};
    table.all.push_back(s);
  }
  if (number < 2) return listing_trouble{number + 1, info_msg::listing_no_title};
  // By section, then value, as brenlo sorts them; symbols of equal value
  // keep the listing's order.
  const auto order = [](const symbol& a, const symbol& b) {
    return a.section_bits != b.section_bits ? a.section_bits < b.section_bits : a.value < b.value;
  };
  if (!std::is_sorted(table.all.begin(), table.all.end(), order)) {
    std::stable_sort(table.all.begin(), table.all.end(), order);
  }
  std::size_t at_symbol = 0;
  for (unsigned i = 0; i < 9; ++i) {
    while (at_symbol < table.all.size() && (table.all[at_symbol].section_bits >> 8) < i)
      ++at_symbol;
    table.starts[i] = at_symbol;
  }
  table.starts[8] = table.all.size();
  return std::nullopt;
}

std::string listing_name(const char* record_name) {
  return std::string(record_name, listing_stem_length(record_name)) + listing_extension;
}

}  // namespace brenlo::info
