#include "program/symbol_listing.h"

#include <cstdio>
#include <cstring>

#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "brenlo/sym_format.h"

namespace brenlo {

namespace {

// The lines go out in blocks of this size.
constexpr std::size_t sym_block_size = 16384;

unsigned type_of(const unsigned char* entry) { return get_be16(entry + symbol_type_offset); }
std::uint32_t value_of(const unsigned char* entry) { return get_be32(entry + symbol_value_offset); }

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
    keys[i] = sym_order(type, value) << position_bits | i;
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

}  // namespace

std::size_t symbol_count(const program_view& view) {
  return symbol_table_length(view) / symbol_entry_size;
}

bool list_symbols(program_view& view, const char* listing_name, symbol_sort_scratch& scratch,
                  opened_output& listing) {
  const std::size_t count = symbol_count(view);
  if (count == 0) return true;
  std::FILE* file = open_output_file(listing_name, listing);
  if (file == nullptr) return true;

  absolute_and_sorted(view, view.symbols, count, scratch);

  bool written = std::fwrite(sym_title, 1, sym_title_size, file) == sym_title_size;
  char block[sym_block_size];
  std::size_t used = 0;
  for (std::size_t i = 0; i < count && written; ++i) {
    used += format_sym_entry(block + used, view.symbols + i * symbol_entry_size);
    if (used > sizeof block - sym_entry_max || i + 1 == count) {
      written = std::fwrite(block, 1, used, file) == used;
      used = 0;
    }
  }
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace brenlo
