#pragma once
// --where's answer for one address: every place it falls in, and the
// constants equal to it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "where/sym_table.h"

namespace brenlo::info {

enum class place_part { header, program_header, text, data, bss, stored_data, body, pad };

struct found_symbol {
  std::string name;
  unsigned section_bits = 0;  // of the type word, as brenlo/program_format.h names them
  std::uint32_t value = 0;
  std::uint32_t offset = 0;  // of the address behind the symbol's value
};

struct place {
  std::string record;
  place_part part = place_part::body;
  std::uint64_t offset = 0;                   // into that part
  std::optional<std::uint64_t> image_offset;  // where the byte is stored, if it is
  std::optional<found_symbol> symbol;
  bool symbols_missing = false;  // a program part whose listing was not found
  bool listing_unfit = false;    // a program part whose listing does not fit it
  std::uint32_t copied_to = 0;   // stored data: the address it runs at
};

struct constant_hit {
  std::string name, program;
};

// --where NAME, NAME+HEX or PROG:NAME+HEX: a symbol of a program's listing
// (of the record named PROG, letters in either case; of every program that
// has it without), HEX bytes behind it.
struct symbol_query {
  std::string word;  // as given
  std::string program;
  std::string name;
  std::uint32_t offset = 0;
};

struct where_answer {
  std::uint32_t address = 0;
  std::string query;  // the symbol asked for, as given; empty for an address
  // --where-in: where the address stands in the text, from 1; 0 for --where.
  std::uint64_t line = 0, column = 0;
  bool low_24_bits = false;  // the places are those of the address's low 24 bits
  std::vector<place> places;
  std::vector<constant_hit> constants;
};

}  // namespace brenlo::info
