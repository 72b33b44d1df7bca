#include "where/answer_disassembly.h"

#include <string>

#include "brenlo/program_format.h"
#include "walk/fill_in.h"

namespace brenlo::info {

std::optional<disassembly> answer_disassembler::around(const where_answer& answer,
                                                       const where_answers& where) {
  for (const place& p : where.places_of(answer)) {
    if (p.part != place_part::text || !p.stored) continue;
    const record_info& record = records_[record_at(records_, p.image_offset)];
    const converted_fields& program = record.program;
    const std::uint32_t text_base = program.bases.text;
    // The text as the record's body holds it, never past the body's end.
    const std::span<const unsigned char> text =
        image_.subspan(record.offset + record_text_offset, stored_parts_of(record).text);
    const symbol_table* table = listing_(record);
    const auto names = [table, &program](std::uint32_t value, bool begins) -> std::string {
      if (table == nullptr) return {};
      // A symbol of that value: of the text first, then data, bss, constants.
      for (const unsigned bits : {section_text, section_data, section_bss, 0u}) {
        const symbol* s = symbol_table::at_or_below(table->section(bits), value);
        if (s != nullptr && s->value == value) return s->name;
        if (begins) return {};
      }
      // Inside a symbol of the text, or of the data and bss behind 800.
      const bool in_text =
          value >= program.bases.text && value - program.bases.text < program.lengths.text;
      const bool in_data = value >= program.bases.data &&
                           value - program.bases.data < program.lengths.data + program.lengths.bss;
      if (!in_text && !in_data) return {};
      const symbol* near = nullptr;
      static constexpr unsigned text_sections[] = {section_text};
      static constexpr unsigned data_sections[] = {section_data, section_bss};
      for (const unsigned bits : in_text ? std::span<const unsigned>(text_sections)
                                         : std::span<const unsigned>(data_sections)) {
        const symbol* s = symbol_table::at_or_below(table->section(bits), value);
        if (s != nullptr && (near == nullptr || s->value > near->value)) near = s;
      }
      if (near == nullptr) return {};
      return fill_in("%s+%x", near->name, value - near->value);
    };
    const std::uint32_t from = p.has_symbol ? p.symbol.value : text_base;
    return decoder_.around(text, text_base, from, text_base + p.offset, count_, names);
  }
  return std::nullopt;
}

}  // namespace brenlo::info
