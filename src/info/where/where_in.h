#pragma once
// --where-in: each text printed again with the answers of the addresses in
// it. The answers are made as the text is walked, a block of addresses at a
// time (each block one lookup of the image's records), and handed on one
// by one as they are made: a text of millions of addresses is answered in
// memory that does not grow with them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "walk/record_list.h"
#include "where/answer_disassembly.h"
#include "where/disassembly.h"
#include "where/sym_files.h"
#include "where/text_addresses.h"
#include "where/where_answer.h"

namespace brenlo::info {

class where_in_answers {
 public:
  // The texts as read, answered in the records of an image whose first
  // record lies at start, with the records' listings as the run found them.
  where_in_answers(const std::vector<std::string>& texts, std::uint32_t start,
                   const record_list& records, const image_listings& listings);

  const std::vector<std::string>& texts() const { return texts_; }
  // Whether some text holds an address.
  bool any() const { return any_; }
  // --disassemble: the instructions around each address, made as it is
  // answered.
  void disassemble_with(answer_disassembler& disassembler) { disassembler_ = &disassembler; }

  // An answer (with its line, column and length in the text), the answers
  // of its block, which hold its places and names, and the instructions
  // around it (null without --disassemble).
  using answer_sink = std::function<void(const where_answer&, const where_answers&,
                                         const std::optional<disassembly>*)>;
  // Each address of texts()[text], in the order met, answered.
  void each_answer(std::size_t text, const answer_sink& sink);

 private:
  void answer_block(const std::vector<text_address>& met, const answer_sink& sink);

  const std::vector<std::string>& texts_;
  std::uint32_t start_;
  const record_list& records_;
  const image_listings& listings_;
  bool any_ = false;
  answer_disassembler* disassembler_ = nullptr;
  // The addresses answered in one walk of the records: each walk costs a
  // visit of every record, each address in a block some 250 bytes while
  // it is answered. An eighth of the records (each 32 bytes at least)
  // keeps both within the bytes of the image.
  std::size_t block_;
};

}  // namespace brenlo::info
