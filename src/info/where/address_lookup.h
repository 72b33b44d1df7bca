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

#include <cstdint>
#include <vector>

#include "walk/record_info.h"
#include "where/sym_files.h"
#include "where/where_answer.h"

namespace brenlo::info {

class address_lookup {
 public:
  // Looks up each of the addresses; find takes no others.
  address_lookup(const std::vector<record_info>& records, std::uint32_t start,
                 std::vector<program_symbols> programs,
                 const std::vector<std::uint32_t>& addresses);

  where_answer find(std::uint32_t address) const;

 private:
  void find_places(std::uint32_t address, where_answer& answer) const;
  // The index of the record whose bytes hold the address; the record count
  // when none does.
  std::size_t record_holding(std::uint32_t address) const;
  // Where the address lies counted from the first record's, modulo 2^32.
  std::uint64_t image_offset(std::uint32_t address) const;
  void add_image_place(std::uint32_t address, std::size_t record, where_answer& answer) const;
  void add_run_places(std::uint32_t address, std::size_t record, where_answer& answer) const;
  place* add(where_answer& answer, std::size_t record, place_part part, std::uint64_t offset,
             std::optional<std::uint64_t> stored) const;

  const std::vector<record_info>& records_;
  std::uint32_t start_;
  std::vector<program_symbols> programs_;
  std::vector<const symbol_table*> tables_;   // by record; none for a file or a missing listing
  std::vector<bool> unfit_;                   // by record: its listing was found but does not fit
  std::vector<std::size_t> program_records_;  // the converted programs' indexes, in order
  std::uint64_t run_limit_ = 0;               // the end of the highest data or bss
  // The constants equal to each address asked for (and to its low 24
  // bits), in record order: the addresses sorted, each one's hits.
  struct constant {
    std::size_t record;
    const symbol* entry;
  };
  std::vector<std::uint32_t> asked_;
  std::vector<std::vector<constant>> constants_;
};

}  // namespace brenlo::info
