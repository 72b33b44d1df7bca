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
// The addresses are known before the walk, so each record is looked up as
// it ends, once the start is known: the addresses it holds are found by a
// search in them sorted by image offset, those its data and bss hold in
// them sorted by value, and its listing is read then. Nothing of a record
// is kept but the places it gives, so an image of any size is answered in
// the memory of its answers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "walk/image_start.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"
#include "where/sym_files.h"
#include "where/where_answer.h"

namespace brenlo::info {

class address_lookup : public walk_listener {
 public:
  // Looks up each of the addresses in the records the walk finds at the
  // start that start gives, with the listings that listings finds.
  address_lookup(const std::vector<std::uint32_t>& addresses, const image_start& start,
                 sym_finder& listings, std::vector<symbol_query> queries = {});

  void record_ended(const record_info& record) override;
  // After the walk, the start known: the records that waited for it.
  void finish();

  // The answer of each address asked for, in the order asked, behind
  // those into holds; once, at the end: the places found are moved out.
  void take_answers(const std::vector<std::uint32_t>& addresses, std::vector<where_answer>& into);
  // Each symbol query's answers, one for each program whose listing has the
  // name, in record order; none where no listing has it.
  const std::vector<std::vector<where_answer>>& symbol_answers() const { return found_; }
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
  };

  void look_up(const record_info& record);
  void add_image_place(std::size_t asked, const current& r);
  void add_run_places(const current& r);
  // Where each symbol asked for lies in this program, if its listing has it.
  void find_symbols(const current& r);
  place* add(std::size_t asked, const current& r, place_part part, std::uint64_t offset,
             std::optional<std::uint64_t> stored);

  const image_start& start_;
  sym_finder& listings_;
  // The addresses asked for (and the low 24 bits of those above them),
  // sorted, the places found for each beside it.
  std::vector<std::uint32_t> asked_;
  struct found_places {
    std::vector<place> places;
    std::vector<constant_hit> constants;
  };
  std::vector<found_places> found_at_;
  // The same by image offset (modulo 2^32, as the listing counts the
  // records' addresses), made once the start is known.
  std::vector<std::pair<std::uint32_t, std::size_t>> by_offset_;
  bool sorted_by_offset_ = false;
  std::vector<record_info> waiting_;  // records ended before the start was known
  std::vector<symbol_query> queries_;
  std::vector<std::vector<where_answer>> found_;  // by query
  std::vector<std::string> missing_;
  std::vector<std::pair<std::string, std::string>> unfit_;
};

}  // namespace brenlo::info
