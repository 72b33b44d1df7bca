#pragma once
// --where: which record, program and symbol an address of the device falls
// in. A converted program's text lies in the image (behind its record
// header and 36-byte program header); its data runs at 800 and its bss
// behind that, the same for every program, so a data address may lie in
// several programs. The symbols come from the listings brenlo wrote
// (sym_table.h).
//
//   record at A:  A .. A+31       record header
//                 A+32 .. A+67    program header (a converted program)
//                 A+68 ..         text (T bytes), then the stored data (D
//                                 bytes, copied to 800 when the program runs)
//                 A+32 ..         body (a plain file), then a pad byte when odd
//
// One past a program's bss is its end of bss (where a stack top points),
// answered beside whatever else lies at that address.
//
// Each record is looked up in turn: the addresses it holds are found by a
// search in them sorted by image offset, those its data and bss hold in
// them sorted by value, with its listing as the run found it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "walk/record_list.h"
#include "where/sym_files.h"
#include "where/where_answer.h"

namespace brenlo::info {

class address_lookup {
 public:
  // Looks up each of the addresses in the records of an image whose first
  // record lies at start, with the records' listings.
  address_lookup(std::span<const std::uint32_t> addresses, std::uint32_t start,
                 const image_listings& listings);

  // Every record, in order.
  void look_up(const record_list& records);

  // Once, at the end: every place and name found, and in its answers the
  // answer of each address asked for, in the order asked.
  where_answers take_answers(std::span<const std::uint32_t> addresses);

 private:
  // What add needs of the record being looked up.
  struct current {
    const record_info& record;
    const symbol_table* table;  // none for a file or a listing missing or unfit
    bool unfit;
    std::optional<name_ref> name;  // the record's, once a place needs it
  };

  void look_up_record(const record_info& record, std::size_t index);
  void add_image_place(std::size_t asked, current& r);
  void add_run_places(current& r);
  place* add(std::size_t asked, current& r, place_part part, std::uint64_t offset,
             std::optional<std::uint64_t> stored);
  name_ref record_name(current& r);
  // The symbol at or below address in the section of table, if any.
  void set_nearest(place& p, const symbol_table& table, unsigned bits, std::uint32_t address);
  // s as the place's symbol, with the other values of its name.
  void set_symbol(place& p, const symbol_table& table, const symbol& s, unsigned bits,
                  std::uint32_t address);

  std::uint32_t start_;
  const image_listings& listings_;
  // The addresses asked for (and the low 24 bits of those above them),
  // sorted; the places and constants found for them as they were found,
  // each with the position of its address in asked_.
  std::vector<std::uint32_t> asked_;
  std::vector<place> places_found_;
  std::vector<std::uint32_t> places_asked_;
  std::vector<constant_hit> constants_found_;
  std::vector<std::uint32_t> constants_asked_;
  // The names.
  where_answers store_;
  // Where the addresses by image offset (modulo 2^32, as the listing
  // counts the records' addresses) begin in asked_.
  std::size_t from_start_ = 0;
};

}  // namespace brenlo::info
