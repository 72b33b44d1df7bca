#pragma once
// --where: which record, program and symbol an address of the device falls
// in. A converted program's text lies in the image (behind its record
// header and 36-byte program header); its data runs at 800 and its bss
// behind that, the same for every program, so a data address may lie in
// several programs. The symbols come from the listings brenlo wrote
// (symbol_table.h).
//
//   record at A:  A .. A+31       record header
//                 A+32 .. A+67    program header (a converted program)
//                 A+68 ..         text (T bytes), then the stored data (D
//                                 bytes, copied to 800 when the program runs)
//                 A+32 ..         body (a plain file), then a pad byte when odd

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "info/record_walk.h"
#include "info/symbol_table.h"

namespace brenlo::info {

enum class place_part { header, program_header, text, data, bss, stored_data, body, pad };

struct found_symbol {
  std::string name;
  symbol_section section = symbol_section::text;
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
  std::uint32_t copied_to = 0;   // stored data: the address it runs at
};

struct constant_hit {
  std::string name, program;
};

struct where_answer {
  std::uint32_t address = 0;
  bool low_24_bits = false;  // the places are those of the address's low 24 bits
  std::vector<place> places;
  std::vector<constant_hit> constants;
};

// A converted program of the image with its symbols, where they were found.
struct program_symbols {
  std::size_t record = 0;  // its index among the records
  std::optional<symbol_table> table;
};

class address_lookup {
 public:
  address_lookup(const std::vector<record_info>& records, std::uint32_t start,
                 std::vector<program_symbols> programs);

  where_answer find(std::uint32_t address) const;

 private:
  void find_places(std::uint32_t address, where_answer& answer) const;

  const std::vector<record_info>& records_;
  std::uint32_t start_;
  std::vector<program_symbols> programs_;
  std::vector<const symbol_table*> tables_;  // by record; none for a file or a missing listing
};

// Where each converted program's listing is: among the listing files given,
// or in the folders given, or beside the image, found in any case. The
// first listing that is not brenlo's, if any: its path and why.
struct symbols_trouble {
  std::string path;
  listing_trouble trouble;
};
std::optional<symbols_trouble> find_symbols(const std::vector<record_info>& records,
                                            const std::vector<std::string>& listing_files,
                                            const std::vector<std::string>& folders,
                                            std::vector<program_symbols>& programs);

}  // namespace brenlo::info
