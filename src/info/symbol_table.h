#pragma once
// The symbols of a converted program, read from the listing brenlo wrote
// beside the image (its layout: brenlo/symbol_listing_format.h), for the
// address lookup.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenlo::info {

enum class symbol_section { constant, bss, text, data, mixed };

struct symbol {
  std::uint32_t value = 0;
  symbol_section section = symbol_section::constant;
  char name[9] = {};
};

// A program's symbols by section, each sorted by value.
struct symbol_table {
  std::vector<symbol> constants, bss, text, data;

  // The symbol of the section at or below value, nearest to it; none when
  // there is none below.
  static const symbol* at_or_below(const std::vector<symbol>& section, std::uint32_t value);
};

// Why a file is not a listing of brenlo's: the line and what is wrong.
struct listing_trouble {
  unsigned long line = 0;
  std::string what;
};

// Reads a listing; the trouble when the file cannot be read (line 0) or
// is not brenlo's.
std::optional<listing_trouble> read_listing(const std::string& path, symbol_table& table);

// The listing's file name for a program's record name: the name up to its
// first dot, then ".SYM".
std::string listing_name(const char* record_name);

}  // namespace brenlo::info
