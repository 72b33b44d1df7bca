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

// The listing's order of an entry as one integer: its section (3 bits),
// then its unsigned value (32).
std::uint64_t listing_order(unsigned type, std::uint32_t value) {
  return std::uint64_t{(type & section_mask) >> 8} << 32 | value;
}

// The sort's key: the listing's order, then the table position (15 bits),
// so that sorting the keys is stable and gives the same order on every C
// library.
constexpr unsigned position_bits = 15;
constexpr unsigned key_bits = 3 + 32 + position_bits;
static_assert(record_body_limit / symbol_entry_size < (1u << position_bits));

// Least significant digit first, 10 bits a pass; a pass where every key has
// the same digit is left out. The sorted keys end in keys.
void radix_sort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& spare) {
  constexpr unsigned digit_bits = 10;
  constexpr std::size_t buckets = std::size_t{1} << digit_bits;
  const std::size_t count = keys.size();
  spare.resize(count);
  for (unsigned shift = 0; shift < key_bits; shift += digit_bits) {
    std::size_t starts[buckets + 1] = {};
    for (const std::uint64_t key : keys) ++starts[((key >> shift) & (buckets - 1)) + 1];
    if (starts[((keys[0] >> shift) & (buckets - 1)) + 1] == count) continue;
    for (std::size_t b = 1; b <= buckets; ++b) starts[b] += starts[b - 1];
    for (const std::uint64_t key : keys) spare[starts[(key >> shift) & (buckets - 1)]++] = key;
    keys.swap(spare);
  }
}

// Makes the values absolute (each section's symbols take their section's
// base) and sorts the 14-byte entries in place into the listing's order.
void absolute_and_sorted(const program_view& view, unsigned char* entries, std::size_t count,
                         symbol_sort_scratch& scratch) {
  const std::uint32_t t = text_length(view);
  const std::uint32_t d = data_length(view);
  scratch.keys.resize(count);
  std::uint64_t* keys = scratch.keys.data();
  bool sorted = true;
  for (std::size_t i = 0; i < count; ++i) {
    unsigned char* entry = entries + i * symbol_entry_size;
    const unsigned type = type_of(entry);
    std::uint32_t value = value_of(entry);
    if (type & section_bss) value += view.bss_base - d - t;
    if (type & section_data) value += view.data_base - t;
    if (type & section_text) value += view.text_base;
    put_be32(entry + symbol_value_offset, value);
    keys[i] = listing_order(type, value) << position_bits | i;
    sorted = sorted && (i == 0 || keys[i - 1] < keys[i]);
  }
  if (sorted) return;
  radix_sort(scratch.keys, scratch.spare);
  scratch.entries.resize(count * symbol_entry_size);
  unsigned char* out = scratch.entries.data();
  keys = scratch.keys.data();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = keys[i] & ((std::uint64_t{1} << position_bits) - 1);
    std::memcpy(out + i * symbol_entry_size, entries + from * symbol_entry_size, symbol_entry_size);
  }
  std::memcpy(entries, out, count * symbol_entry_size);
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
  out[0] = '\t';
  char* p = out + listing_name_column;
  std::size_t name = 0;
  for (; name < 8 && entry[name] != 0; ++name) {
    if (entry[name] == '\n') *p++ = '\r';
    *p++ = static_cast<char>(entry[name]);
  }
  // The columns behind the name, moved on by the CRs the name took.
  char* const line = p - listing_name_column - name;
  std::memset(p, ' ', listing_line_length - listing_name_column - name);
  const unsigned type = type_of(entry);
  char* at = line + listing_section_column;
  for (const char* word = section_word(type); *word != '\0'; ++word) *at++ = *word;
  // The value right-aligned without leading zeros (%8lx), the type with
  // them (%04x).
  std::uint32_t value = value_of(entry);
  char* digit = line + listing_value_column + listing_value_width;
  do {
    *--digit = digits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  char* type_digits = line + listing_type_column;
  for (int shift = 12; shift >= 0; shift -= 4) *type_digits++ = digits[(type >> shift) & 0xF];
  line[listing_line_length] = '\r';
  line[listing_line_length + 1] = '\n';
  return static_cast<std::size_t>(line + listing_line_length + 2 - out);
}

}  // namespace

int compare_symbols(const unsigned char* x, const unsigned char* y) {
  const std::uint64_t order_x = listing_order(type_of(x), value_of(x));
  const std::uint64_t order_y = listing_order(type_of(y), value_of(y));
  if (order_x != order_y) return order_x < order_y ? -1 : 1;
  return 0;
}

bool list_symbols(program_view& view, const char* listing_name, symbol_sort_scratch& scratch) {
  const std::size_t count = symbol_table_length(view) / symbol_entry_size;
  if (count == 0) return true;
  std::FILE* file = std::fopen(listing_name, "wb");
  if (file == nullptr) return true;

  absolute_and_sorted(view, view.symbols, count, scratch);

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
