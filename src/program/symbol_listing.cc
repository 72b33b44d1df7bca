#include "program/symbol_listing.h"

#include <cstdio>
#include <cstring>

#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "brenlo/symbol_listing_format.h"

namespace brenlo {

namespace {

unsigned type_of(const unsigned char* entry) { return get_be16(entry + symbol_type_offset); }
std::uint32_t value_of(const unsigned char* entry) { return get_be32(entry + symbol_value_offset); }

// Merge sort of 14-byte entries through a scratch area as large as they
// are: stable, O(n log n), and the same order on every C library.
void merge_sort(unsigned char* entries, std::size_t count, unsigned char* scratch) {
  if (count < 2) return;
  const std::size_t left = count / 2;
  unsigned char* right = entries + left * symbol_entry_size;
  merge_sort(entries, left, scratch);
  merge_sort(right, count - left, scratch);
  if (compare_symbols(right - symbol_entry_size, right) <= 0) return;

  const unsigned char* a = entries;
  const unsigned char* a_end = right;
  const unsigned char* b = right;
  const unsigned char* b_end = entries + count * symbol_entry_size;
  unsigned char* out = scratch;
  while (a < a_end && b < b_end) {
    const unsigned char*& next = compare_symbols(b, a) < 0 ? b : a;
    std::memcpy(out, next, symbol_entry_size);
    next += symbol_entry_size;
    out += symbol_entry_size;
  }
  // What is left of the right half already stands in place.
  const auto rest = static_cast<std::size_t>(a_end - a);
  std::memcpy(out, a, rest);
  out += rest;
  std::memcpy(entries, scratch, static_cast<std::size_t>(out - scratch));
}

void make_values_absolute(const program_view& view, unsigned char* entries, std::size_t count) {
  const std::uint32_t t = text_length(view);
  const std::uint32_t d = data_length(view);
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char* entry = entries + i * symbol_entry_size;
    const unsigned type = type_of(entry);
    std::uint32_t value = value_of(entry);
    if (type & section_bss) value += view.bss_base - d - t;
    if (type & section_data) value += view.data_base - t;
    if (type & section_text) value += view.text_base;
    put_be32(entry + symbol_value_offset, value);
  }
}

// Writes the formatted line with every line feed as CR LF, name bytes too;
// false when the write failed.
bool write_line(std::FILE* file, const char* line, int length) {
  char out[2 * 64];
  std::size_t used = 0;
  for (int i = 0; i < length && used + 2 <= sizeof out; ++i) {
    if (line[i] == '\n') out[used++] = '\r';
    out[used++] = line[i];
  }
  return std::fwrite(out, 1, used, file) == used;
}

// One entry line as listing_entry_format prints it, its line feed (and one
// in the name) as CR LF: the bytes write_line would write, without a
// formatted print per symbol (performance-critical: 3,000 symbols are
// common). Returns the bytes written to out, 64 at the most.
std::size_t format_entry(char* out, const unsigned char* entry) {
  static constexpr char digits[] = "0123456789abcdef";
  std::size_t n = 0;
  out[n++] = '\t';
  std::size_t name = 0;
  for (; name < 8 && entry[name] != 0; ++name) {
    if (entry[name] == '\n') out[n++] = '\r';
    out[n++] = static_cast<char>(entry[name]);
  }
  for (std::size_t i = name; i < listing_name_width; ++i) out[n++] = ' ';
  out[n++] = ' ';
  const unsigned type = type_of(entry);
  const char* word = section_word(type);
  std::size_t word_length = 0;
  for (; word[word_length] != '\0'; ++word_length) out[n++] = word[word_length];
  for (; word_length < listing_section_width; ++word_length) out[n++] = ' ';
  out[n++] = ' ';
  // The value right-aligned without leading zeros (%8lx), the type with
  // them (%04x).
  std::uint32_t value = value_of(entry);
  char* value_end = out + n + listing_value_width;
  char* p = value_end;
  do {
    *--p = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (p > out + n) *--p = ' ';
  n += listing_value_width;
  out[n++] = ' ';
  for (int shift = 12; shift >= 0; shift -= 4) out[n++] = digits[(type >> shift) & 0xF];
  out[n++] = '\r';
  out[n++] = '\n';
  return n;
}

}  // namespace

int compare_symbols(const unsigned char* x, const unsigned char* y) {
  const unsigned section_x = type_of(x) & section_mask;
  const unsigned section_y = type_of(y) & section_mask;
  if (section_x != section_y) return section_x < section_y ? -1 : 1;
  const std::uint32_t value_x = value_of(x);
  const std::uint32_t value_y = value_of(y);
  if (value_x != value_y) return value_x < value_y ? -1 : 1;
  return 0;
}

bool list_symbols(program_view& view, const char* listing_name,
                  std::vector<unsigned char>& scratch) {
  const std::size_t count = symbol_table_length(view) / symbol_entry_size;
  if (count == 0) return true;
  std::FILE* file = std::fopen(listing_name, "wb");
  if (file == nullptr) return true;

  make_values_absolute(view, view.symbols, count);
  if (scratch.size() < count * symbol_entry_size) scratch.resize(count * symbol_entry_size);
  merge_sort(view.symbols, count, scratch.data());

  char line[64];
  int length = std::snprintf(line, sizeof line, listing_title_format, listing_title_words[0],
                             listing_title_words[1], listing_title_words[2]);
  bool written = write_line(file, line, length);
  char block[16384];
  std::size_t used = 0;
  for (std::size_t i = 0; i < count && written; ++i) {
    used += format_entry(block + used, view.symbols + i * symbol_entry_size);
    if (used > sizeof block - 64 || i + 1 == count) {
      written = std::fwrite(block, 1, used, file) == used;
      used = 0;
    }
  }
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace brenlo
