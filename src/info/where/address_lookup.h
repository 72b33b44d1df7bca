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
// them sorted by value, and its listing is read then.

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
  // record lies at start, with the listings that listings finds.
  address_lookup(std::span<const std::uint32_t> addresses, std::uint32_t start,
                 sym_finder& listings, std::vector<symbol_query> queries = {});

  // Every record, in order.
  void look_up(const record_list& records);
  // Each record's listing taken as the first walk of the records found it
  // (sym_finder::find_as_first_walk), for a later walk whose answers are
  // printed as the first walk's; the listings missing and unfit are left
  // to the first walk.
  void take_listings_as_first_walk() { as_first_walk_ = true; }

  // Once, at the end: every place and name found, and in its answers the
  // answer of each address asked for, in the order asked. The symbol
  // queries' answers refer to the same places.
  where_answers take_answers(std::span<const std::uint32_t> addresses);
  // Each symbol query's answers, one for each program whose listing has the
  // name, in record order; none where no listing has it.
  const std::vector<std::vector<where_answer>>& symbol_answers() const { return found_; }
  // Whether the query's PROG (or, without one, some program) has a
  // listing in the image; and whether NAME+HEX passed ffffffff somewhere.
  bool query_program_listed(std::size_t q) const { return query_program_listed_[q]; }
  bool query_passes_end(std::size_t q) const { return query_passes_end_[q]; }
  // The programs whose listing was not found, and those whose listing
  // does not fit them (with its path), in record order.
  const std::vector<std::string>& symbols_missing() const { return missing_; }
  const std::vector<std::pair<std::string, std::string>>& symbols_unfit() const { return unfit_; }

 private:
  // What add needs of the record being looked up.
  struct current {
    const record_info& record;
    const symbol_table* table;  // none for a file or a listing missing or unfit
    bool unfit;
    std::optional<name_ref> name;  // the record's, once a place needs it
  };

  void look_up_record(const record_info& record);
  void add_image_place(std::size_t asked, current& r);
  void add_run_places(current& r);
  // Where each symbol asked for lies in this program, if its listing has it.
  void find_symbols(current& r);
  place* add(std::size_t asked, current& r, place_part part, std::uint64_t offset,
             std::optional<std::uint64_t> stored);
  name_ref record_name(current& r);
  // The symbol at or below address in the section of table, if any.
  void set_nearest(place& p, const symbol_table& table, unsigned bits, std::uint32_t address);
  // s as the place's symbol, with the other values of its name.
  void set_symbol(place& p, const symbol_table& table, const symbol& s, unsigned bits,
                  std::uint32_t address);

  std::uint32_t start_;
  sym_finder& listings_;
  bool as_first_walk_ = false;
  // The addresses asked for (and the low 24 bits of those above them),
  // sorted; the places and constants found for them as they were found,
  // each with the position of its address in asked_.
  std::vector<std::uint32_t> asked_;
  std::vector<place> places_found_;
  std::vector<std::uint32_t> places_asked_;
  std::vector<constant_hit> constants_found_;
  std::vector<std::uint32_t> constants_asked_;
  // The names, and the symbol queries' places and constants.
  where_answers store_;
  // Where the addresses by image offset (modulo 2^32, as the listing
  // counts the records' addresses) begin in asked_.
  std::size_t from_start_ = 0;
  std::vector<symbol_query> queries_;
  std::vector<std::vector<where_answer>> found_;               // by query, into store_
  std::vector<bool> query_program_listed_, query_passes_end_;  // by query
  std::vector<std::string> missing_;
  std::vector<std::pair<std::string, std::string>> unfit_;
};

}  // namespace brenlo::info
