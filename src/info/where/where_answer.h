#pragma once
// --where's answers: for each address every place it falls in, and the
// constants equal to it. An answer refers to its places, its constants and
// its names by position in the one where_answers that holds them all: an
// address asked for twice shares its places.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brenlo/bus.h"
#include "brenlo/program_format.h"

namespace brenlo::info {

enum class place_part : std::uint8_t {
  header,
  program_header,
  text,
  data,
  bss,
  stored_data,
  body,
  pad,
  bss_end  // one past the bss's last byte (a stack top): offset is the bss's length
};

// A name in where_answers::names.
struct name_ref {
  std::uint32_t at = 0, size = 0;
};

struct found_symbol {
  name_ref name;
  std::uint32_t value = 0;
  std::uint32_t offset = 0;  // of the address behind the symbol's value
  // The other values its listing holds symbols of this name at (names cut
  // to 8 letters may share one): so many from also_first on, in
  // where_answers::also_values.
  std::uint32_t also_first = 0, also = 0;
};

struct place {
  name_ref record;
  std::uint64_t image_offset = 0;  // where the byte is stored, if stored
  std::uint32_t offset = 0;        // into that part
  std::uint32_t copied_to = 0;     // stored data: the address it runs at
  found_symbol symbol;             // if has_symbol
  place_part part = place_part::body;
  std::uint8_t section = 0;  // the symbol's: bits 8-10 of its type word (program_format.h)
  bool stored = false;
  bool has_symbol = false;       // the nearest at or below (at a bss_end, one of that value)
  bool symbols_missing = false;  // a program part whose listing was not found
  bool listing_unfit = false;    // a program part whose listing does not fit it

  void set_stored(std::uint64_t at) {
    image_offset = at;
    stored = true;
  }
  void set_symbol(const found_symbol& s, unsigned section_bits) {
    symbol = s;
    section = static_cast<std::uint8_t>((section_bits & section_mask) >> 8);
    has_symbol = true;
  }
  unsigned section_bits() const { return unsigned{section} << 8; }
};

struct constant_hit {
  name_ref name, program;
};

// --where NAME, NAME+HEX or PROG:NAME+HEX: a symbol of a program's listing
// (of the record named PROG, letters in either case; of every program that
// has it without), HEX bytes behind it.
struct symbol_query {
  std::string word;  // as given
  std::string program;
  std::string name;  // as a listing keeps it: the first 8 letters of the word's
  bool cut = false;  // the word's name was longer
  std::uint32_t offset = 0;
};

// One -w: an address, or a symbol's (the address each program whose
// listing has it puts it at).
struct where_query {
  std::uint32_t address = 0;
  std::optional<symbol_query> symbol;  // none: the address is asked for
};

struct where_answer {
  std::uint32_t address = 0;
  bool low_24_bits = false;  // the places are those of the address's low 24 bits
  // --where-in: where the address stands in the text, from 1; 0 for --where;
  // and its length as written.
  std::uint8_t length = 0;
  std::uint64_t line = 0, column = 0;
  name_ref query;  // the symbol asked for, as given (one for all its answers); empty for an address
  name_ref cut;    // the name looked up, where the word's was longer than a listing keeps
  // Its places and constants: so many from these on.
  std::uint32_t first_place = 0, places = 0;
  std::uint32_t first_constant = 0, constants = 0;

  // The address whose places these are: its low 24 bits where those are
  // what the 68000 reaches.
  std::uint32_t looked_up() const { return low_24_bits ? on_the_bus(address) : address; }
};

struct where_answers {
  std::vector<where_answer> answers;  // in the order asked
  std::vector<place> places;
  std::vector<constant_hit> constants;
  std::string names;  // the bytes of every name_ref
  std::vector<std::uint32_t> also_values;

  bool empty() const { return answers.empty(); }
  std::string_view name(name_ref r) const { return {names.data() + r.at, r.size}; }
  name_ref add_name(std::string_view name) {
    const name_ref r{static_cast<std::uint32_t>(names.size()),
                     static_cast<std::uint32_t>(name.size())};
    names.append(name);
    return r;
  }
  std::span<const place> places_of(const where_answer& a) const {
    return {places.data() + a.first_place, a.places};
  }
  std::span<const constant_hit> constants_of(const where_answer& a) const {
    return {constants.data() + a.first_constant, a.constants};
  }
  std::span<const std::uint32_t> also_at(const found_symbol& s) const {
    return {also_values.data() + s.also_first, s.also};
  }
};

}  // namespace brenlo::info
