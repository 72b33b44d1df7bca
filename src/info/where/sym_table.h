#pragma once
// The symbols of a converted program, read from the listing brenlo wrote
// beside the image (its layout: brenlo/sym_format.h), for the
// address lookup.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brenlo/program_format.h"
#include "brenlo/sym_format.h"
#include "walk/trouble.h"

namespace brenlo::info {

// One line of a listing: its name, type and value (brenlo/sym_format.h).
using symbol = sym_line;

// A program's symbols in the listing's order: by section, then by value.
struct symbol_table {
  std::vector<symbol> all;
  // Where each section's symbols begin in all, by the section bits >> 8;
  // the last entry is the end.
  std::size_t starts[9] = {};
  // The positions in all by name, then position: the symbols of one name
  // side by side (a listing keeps 8 letters, so names of a source that
  // begin alike share one).
  std::vector<std::uint32_t> by_name;

  // The symbols of one section (its bits, as brenlo/program_format.h names
  // them; 0 for the constants), by value.
  std::span<const symbol> section(unsigned bits) const {
    const unsigned i = (bits & section_mask) >> 8;
    return {all.data() + starts[i], all.data() + starts[i + 1]};
  }

  // The symbol at or below value, nearest to it; none when there is none
  // below.
  static const symbol* at_or_below(std::span<const symbol> section, std::uint32_t value);
  // Among the sections given (their bits), the symbol at or below value
  // nearest to it (of the first section, where two are as near); none
  // below.
  const symbol* nearest(std::span<const unsigned> sections, std::uint32_t value) const;
  // The positions in all of the symbols named name.
  std::span<const std::uint32_t> named(std::string_view name) const;
};

// The symbols of a listing's bytes in the order they stand; where the
// bytes are not a listing of brenlo's, the trouble (not_a_listing: the line
// and what is wrong there; its path left empty). The sections and names
// are not yet indexed (read_sym_file does that).
std::optional<trouble> parse_sym_bytes(const char* bytes, std::size_t size, symbol_table& table);

// Reads a .SYM file whole; the trouble when the file cannot be read
// (no_such_file: nothing of that name, or a folder) or is not brenlo's. A
// file that is not a listing is refused at its title, and none is read
// further than the longest listing a program can have.
std::optional<trouble> read_sym_file(const std::string& path, symbol_table& table);
// The same, its bytes read into bytes (kept from listing to listing, so
// that each does not take new memory).
std::optional<trouble> read_sym_file(const std::string& path, symbol_table& table,
                                     std::vector<char>& bytes);

}  // namespace brenlo::info
