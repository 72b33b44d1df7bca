/*
 * For each answer, the first of its places that lies in a program's text held in the image is
 * handed to the decoder, with that text's bytes and base, the record's listing as names, and a
 * start at the place's symbol where it has one. disassemble_answers asks this for every answer, in
 * order, so its result lines up index for index with where.answers. unavailable turns the
 * decoder's failure text into a trouble; an empty text means the decoder opened.
 */
#include "where/answer_disassembly.h"

#include <cstdint>
#include <span>
#include <string>

#include "brenlo/program_format.h"
#include "walk/record_list.h"

namespace brenlo::info {

std::optional<disassembly> answer_disassembler::around(const where_answer& answer,
                                                       const where_answers& where) {
  const record_list& records = walked_.records();
  for (const place& p : where.places_of(answer)) {
    // Places in data, bss or headers, and texts the image does not hold, give no instructions.
    if (p.part != place_part::text || !p.stored) continue;
    const std::size_t index = record_at(records, p.image_offset);
    const record_info record = records[index];
    const std::uint32_t text_base = record.program.bases.text;
    // The text as the record's body holds it, never past the body's end.
    const std::span<const unsigned char> text =
        walked_.bytes.subspan(record.offset + record_text_offset, stored_parts_of(record).text);
    // Decoding runs forward from here, so beginning at a symbol keeps the instruction boundaries
    // in step with the program's own; without one it starts at the text's base.
    const std::uint32_t from = p.has_symbol ? p.symbol.value : text_base;
    // The first place that qualifies answers; any further text places of the same address are
    // ignored.
    return decoder_.around(text, text_base, from, text_base + p.offset, count_,
                           names_in(listings_.of(index), record.program));
  }
  return std::nullopt;
}

std::optional<trouble> answer_disassembler::unavailable() const {
  if (decoder_.failure().empty()) return std::nullopt;
  return trouble(trouble_kind::decoder_unavailable, std::string(), decoder_.failure());
}

std::vector<std::optional<disassembly>> disassemble_answers(const where_answers& where,
                                                            answer_disassembler& disassembler) {
  std::vector<std::optional<disassembly>> all;
  all.reserve(where.answers.size());
  for (const where_answer& answer : where.answers)
    all.push_back(disassembler.around(answer, where));
  return all;
}

}  // namespace brenlo::info
