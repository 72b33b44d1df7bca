#include "info/symbol_table.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "brenlo/symbol_listing_format.h"
#include "info/info_messages.h"

namespace brenlo::info {

namespace {

// The hex digits of a field of 4 or 8 bytes after its leading blanks
// (right-aligned fields), lower case; false for anything else. Every byte
// of the field is looked at at once, as a lane of one 64-bit word: a
// listing has a few hundred thousand of these fields.
template <std::size_t width>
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
  // A name of at most 8 bytes, the field's blanks behind it trimmed.
  constexpr std::size_t name_max = sizeof s.name - 1;
  static_assert(listing_name_width - name_max == 4);
  if (std::memcmp(line + listing_name_column + name_max, "    ", 4) != 0) {
    return info_msg::listing_not_a_line;
  }
  std::memcpy(s.name, line + listing_name_column, name_max);
  for (std::size_t k = name_max; k > 0 && s.name[k - 1] == ' '; --k) s.name[k - 1] = '\0';
  std::uint32_t type = 0;
  if (!read_hex_field<listing_value_width>(line + listing_value_column, s.value) ||
      !read_hex_field<listing_type_width>(line + listing_type_column, type)) {
    return info_msg::listing_not_a_line;
  }
  if (std::memcmp(padded_words.word[(type & section_mask) >> 8], line + listing_section_column,
                  listing_section_width) != 0) {
    return info_msg::listing_section;
  }
  s.section_bits = static_cast<std::uint16_t>(type & section_mask);
  return nullptr;
}

// The file's bytes into bytes, read straight into its room.
bool read_whole(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  constexpr std::size_t chunk = 65536;
  std::size_t used = 0;
  for (;;) {
    if (bytes.size() < used + chunk) bytes.resize(std::max(used + chunk, 2 * bytes.size()));
    const std::size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, file);
    used += n;
    if (n == 0) break;
  }
  bytes.resize(used);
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

std::optional<listing_trouble> read_listing(const std::string& path, symbol_table& table,
                                            std::string& buffer) {
  if (!read_whole(path, buffer)) return listing_trouble{0, info_msg::listing_unreadable};
  const std::string title = title_line();
  unsigned long number = 0;
  // An entry line takes its 36 bytes and the CR LF.
  table.all.reserve(buffer.size() / (listing_line_length + 2));
  const char* at = buffer.data();
  const char* const end = at + buffer.size();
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
