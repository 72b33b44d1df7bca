/*
 * Turns one place that an address falls in into the members of a fact printer and, where the
 * printer wants words, into a line of --where's text. describe_place writes the members: the
 * record, the part, the offsets, the chip and the symbol. It then hands the same place to
 * place_words, which picks a pattern for the part and fills it in. symbol_words supplies that
 * line's text about the symbol. The names come from where_answers in both cases, so the JSON and
 * the text report the same symbol.
 */
#include "report/facts.h"

#include <string>

#include "brenlo/sym_format.h"
#include "report/enum_tables.h"
#include "report/report_messages.h"
#include "report/text_printer.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

// What the text says of the symbol behind the place: the symbol, or why
// there is none (said only for the parts of a program that have symbols).
std::string symbol_words(const place& p, const where_answers& found) {
  // A missing listing is reported before an unfit one, and both before any symbol. A place flagged
  // this way gets that reason even if it also has a symbol.
  if (p.symbols_missing) return info_msg::where_symbols_missing;
  if (p.listing_unfit) return info_msg::where_symbols_unfit;
  if (p.has_symbol) {
    const std::string name = shown(found.name(p.symbol.name));
    // An offset of 0 means the address is the symbol itself, so the +offset form is left out.
    std::string words = p.symbol.offset == 0 ? fill_in(info_msg::where_symbol, name.c_str())
                                             : fill_in(info_msg::where_symbol_plus, name.c_str(),
                                                       number(p.symbol.offset));
    // also counts the other values of the same name, so the sentence gives also + 1 as the total.
    // For example, also 2 prints "one of 3 symbols", followed by the two values joined by ", ".
    if (p.symbol.also != 0) {
      std::string values;
      for (const std::uint32_t v : found.also_at(p.symbol)) {
        if (!values.empty()) values += info_msg::where_also_between;
        values += fill_in(info_msg::where_also_value, number(v));
      }
      words += fill_in(info_msg::where_symbol_also, p.symbol.also + 1, values.c_str());
    }
    return words;
  }
  // Only these parts can hold a symbol. The header, program header, body, pad and end of bss get
  // no symbol text at all, not even a "no symbol" one.
  if (p.part == place_part::text || p.part == place_part::data || p.part == place_part::bss ||
      p.part == place_part::stored_data) {
    return info_msg::where_no_symbol;
  }
  return {};
}

// The text's line of the place.
std::string place_words(const where_answer& answer, const place& p, const where_answers& found) {
  const unsigned long long a = number(answer.looked_up());
  const std::string symbol_text = symbol_words(p, found);
  const char* symbol = symbol_text.c_str();
  const std::string record = shown(found.name(p.record));
  const char* name = record.c_str();
  // Where the byte is stored: in the image, and in its chip as the
  // programmer's buffer shows it.
  const std::uint64_t image_offset = p.stored ? p.image_offset : 0;
  const unsigned long long stored = number(image_offset);
  const char* chip = chip_name(lane_of_offset(image_offset));
  const unsigned long long in_chip = number(lane_offset(image_offset));
  const unsigned long long offset = number(p.offset);
  // Each case passes its values in the order of its pattern's conversions. Reordering either the
  // values or the pattern misprints the line.
  switch (p.part) {
    case place_part::header:
      return fill_in(info_msg::where_header, a, name, offset, stored, chip, in_chip);
    case place_part::program_header:
      return fill_in(info_msg::where_program_header, a, name, offset, stored, chip, in_chip);
    case place_part::body:
      return fill_in(info_msg::where_body, a, name, offset, stored, chip, in_chip);
    case place_part::pad:
      return fill_in(info_msg::where_pad, a, name, stored, chip, in_chip);
    case place_part::text:
    case place_part::data:
      if (!p.stored) {
        return fill_in(p.part == place_part::text ? info_msg::where_text_unstored
                                                  : info_msg::where_data_unstored,
                       a, name, offset, symbol);
      }
      return fill_in(p.part == place_part::text ? info_msg::where_text : info_msg::where_data, a,
                     name, offset, symbol, stored, chip, in_chip);
    case place_part::stored_data:
      return fill_in(info_msg::where_stored_data, a, name, offset, number(p.copied_to), symbol,
                     stored, chip, in_chip);
    case place_part::bss:
      return fill_in(info_msg::where_bss, a, name, offset, symbol);
    // The end of bss falls through to the final return. That return covers it and keeps every path
    // returning.
    case place_part::bss_end:
      break;
  }
  return fill_in(info_msg::where_bss_end, a, name, symbol);
}

}  // namespace

void describe_place(const where_answer& answer, const place& p, const where_answers& found,
                    fact_printer& out) {
  // The members are written in a fixed order. The three chip members are written as none when the
  // byte is not stored, so every entry carries the same keys.
  out.text("record", found.name(p.record));
  out.text("part", entry_of(place_entries, p.part).json);
  out.number("offset", p.offset);
  if (p.stored) {
    out.number("image_offset", p.image_offset);
    out.text("chip", chip_name(lane_of_offset(p.image_offset)));
    out.number("chip_offset", lane_offset(p.image_offset));
  } else {
    out.none("image_offset");
    out.none("chip");
    out.none("chip_offset");
  }
  if (p.has_symbol) {
    out.begin_object("symbol");
    out.text("name", found.name(p.symbol.name));
    out.text("section", section_word(p.section_bits()));
    out.number("value", p.symbol.value);
    out.number("offset", p.symbol.offset);
    out.begin_list("also_at");
    for (const std::uint32_t v : found.also_at(p.symbol)) out.number(nullptr, v);
    out.end();
    out.end();
  } else {
    out.none("symbol");
  }
  // copied_to exists only for stored data, so other parts leave it out entirely rather than
  // writing none.
  if (p.part == place_part::stored_data) out.number("copied_to", p.copied_to);
  // The text line is built only when the printer prints words, so output with no words never
  // formats it.
  if (out.wants_words()) out.words(place_words(answer, p, found));
}

}  // namespace brenlo::info
