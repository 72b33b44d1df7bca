#pragma once
// --disassemble: the instructions around an answer's address, where one of
// its places lies in a program's text that the image holds, decoded from
// the nearest symbol below it with the names of that program's listing.

#include <optional>
#include <vector>

#include "walk/image.h"
#include "walk/trouble.h"
#include "where/disassembly.h"
#include "where/sym_files.h"
#include "where/where_answer.h"

namespace brenlo::info {

class answer_disassembler {
 public:
  // count instructions each way, in the image walked, named by the
  // programs' listings as the run found them.
  answer_disassembler(const image& walked, const image_listings& listings, unsigned count)
      : walked_(walked), listings_(listings), count_(count) {}

  // The instructions around the answer's address in its first place in a
  // stored text (where holds its places); none where it has none.
  std::optional<disassembly> around(const where_answer& answer, const where_answers& where);
  // Why the decoder did not open (it could not be loaded, or Capstone
  // refused): the answers are given without their instructions.
  std::optional<trouble> unavailable() const;

 private:
  const image& walked_;
  const image_listings& listings_;
  unsigned count_;
  m68k_decoder decoder_;
};

// For each answer of where, the instructions around its address (none for
// an address outside a text).
std::vector<std::optional<disassembly>> disassemble_answers(const where_answers& where,
                                                            answer_disassembler& disassembler);

}  // namespace brenlo::info
