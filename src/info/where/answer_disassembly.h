#pragma once
// --disassemble: the instructions around an answer's address, where one of
// its places lies in a program's text that the image holds, decoded from
// the nearest symbol below it with the names of that program's listing.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "walk/record_list.h"
#include "where/disassembly.h"
#include "where/sym_table.h"
#include "where/where_answer.h"

namespace brenlo::info {

class answer_disassembler {
 public:
  // A program's listing, as --where found it (none for a file, or one not
  // found or unfit).
  using listing_finder = std::function<const symbol_table*(const record_info&)>;

  answer_disassembler(std::span<const unsigned char> image, const record_list& records,
                      unsigned count, listing_finder listing)
      : image_(image), records_(records), count_(count), listing_(std::move(listing)) {}

  // The instructions around the answer's address in its first place in a
  // stored text (where holds its places); none where it has none.
  std::optional<disassembly> around(const where_answer& answer, const where_answers& where);

 private:
  std::span<const unsigned char> image_;
  const record_list& records_;
  unsigned count_;
  listing_finder listing_;
  m68k_decoder decoder_;
};

}  // namespace brenlo::info
