#include "where/where_in.h"

#include <algorithm>

#include "where/address_lookup.h"
#include "where/text_addresses.h"

namespace brenlo::info {

where_in_answers::where_in_answers(const std::vector<std::string>& texts, std::uint32_t start,
                                   const record_list& records, const image_listings& listings)
    : texts_(texts),
      start_(start),
      records_(records),
      listings_(listings),
      block_(std::max<std::size_t>(std::size_t{1} << 14, records.size() / 8)) {
  for (const std::string& text : texts_) {
    if (text_address_walk(text).next()) any_ = true;
  }
}

void where_in_answers::each_answer(std::size_t text, const answer_sink& sink) {
  text_address_walk walk(texts_[text]);
  std::vector<text_address> met;
  for (auto a = walk.next(); a; a = walk.next()) {
    met.push_back(*a);
    if (met.size() == block_) {
      answer_block(met, sink);
      met.clear();
    }
  }
  if (!met.empty()) answer_block(met, sink);
}

void where_in_answers::answer_block(const std::vector<text_address>& met, const answer_sink& sink) {
  std::vector<std::uint32_t> addresses;
  addresses.reserve(met.size());
  for (const text_address& a : met) addresses.push_back(a.address);
  address_lookup lookup(addresses, start_, listings_);
  lookup.look_up(records_);
  where_answers block = lookup.take_answers(addresses);
  for (std::size_t k = 0; k < met.size(); ++k) {
    where_answer& answer = block.answers[k];
    answer.line = met[k].line;
    answer.column = met[k].column;
    answer.length = met[k].length;
    if (disassembler_ == nullptr) {
      sink(answer, block, nullptr);
      continue;
    }
    const std::optional<disassembly> instructions = disassembler_->around(answer, block);
    sink(answer, block, &instructions);
  }
}

}  // namespace brenlo::info
