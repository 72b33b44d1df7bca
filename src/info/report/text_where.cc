/*
 * Prints the answers to --where and --where-in as text. print_where takes one answer and prints a
 * line for each place its address falls in, then its constants, then a line saying it is nowhere
 * when it has neither, then the disassembly around it. Each of these lines starts with the indent
 * and, for an answer asked for by name, the query. print_where_in writes a text again line by line
 * and follows each line with the answers whose line number it has reached. The answer's index in
 * facts.where ties it to its disassembly, so the answer passed must be an element of that list.
 */
#include "report/text_printer.h"

#include "brenlo/bus.h"
#include "brenlo/byte_lanes.h"
#include "brenlo/hex.h"
#include "brenlo/sym_format.h"
#include "report/enum_tables.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

// Each line as it stands (its LF, and a CR before it, the printer's own),
// whole, however long; behind it the answers of the addresses in it.
void text_printer::print_where_in(const where_in_text& text, const summary& facts) {
  // This text's answers begin at index text.first, text.count of them. The loop below expects them
  // ordered by line.
  const auto answers = facts.where.answers.begin() + static_cast<std::ptrdiff_t>(text.first);
  const std::string& bytes = *text.text;
  std::size_t next = 0;
  std::uint64_t line_number = 1;
  for (std::size_t at = 0; at < bytes.size(); ++line_number) {
    std::size_t end = bytes.find('\n', at);
    // behind is where the next line starts. A last line with no LF ends at the text's end and
    // still gets an LF written.
    const std::size_t behind = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    // A CR before the LF is dropped, because fputc writes the only line end: "ab\r\n" comes out as
    // "ab\n".
    if (end > at && bytes[end - 1] == '\r') --end;
    std::fwrite(bytes.data() + at, 1, end - at, out_);
    std::fputc('\n', out_);
    // next carries over from line to line, so each answer prints once, after the first line whose
    // number reaches its own.
    for (; next < text.count; ++next) {
      const where_answer& a = answers[static_cast<std::ptrdiff_t>(next)];
      if (a.line > line_number) break;
      print_where(a, facts, info_msg::where_in_indent);
    }
    at = behind;
  }
}

void text_printer::print_where(const where_answer& answer, const summary& facts,
                               const char* indent) {
  const where_answers& found = facts.where;
  // A symbol asked for by name heads each of its lines.
  const std::string query =
      answer.query.size != 0
          ? fill_in(info_msg::where_query, shown(found.name(answer.query)).c_str())
          : std::string();
  const auto lead = [&] { std::fprintf(out_, "%s%s", indent, query.c_str()); };
  // k is the answer's index in found.answers. It decides whether the cut note prints and picks the
  // answer's disassembly.
  const auto k = static_cast<std::size_t>(&answer - found.answers.data());
  // A name that was cut is reported once per query: several answers from the same query share
  // query.at, and only the first of them prints the note.
  if (answer.cut.size != 0 && (k == 0 || found.answers[k - 1].query.at != answer.query.at)) {
    lead();
    std::fprintf(out_, info_msg::where_cut, static_cast<unsigned>(sym_name_max),
                 shown(found.name(answer.cut)).c_str());
  }
  // When only the low 24 bits were given, the address looked up is the one on_the_bus makes, and a
  // line shows both addresses.
  const std::uint32_t looked_up = answer.low_24_bits ? on_the_bus(answer.address) : answer.address;
  if (answer.low_24_bits) {
    lead();
    std::fprintf(out_, info_msg::where_low_bits, number(answer.address), number(looked_up));
  }
  const unsigned long long a = number(looked_up);
  for (const place& p : found.places_of(answer)) {
    std::string symbol_words;
    // The first case that holds decides the symbol words: listing missing, then listing unfit,
    // then a symbol, then "no symbol" for text, data, bss and stored data. Header, program header,
    // body and pad places keep them empty.
    if (p.symbols_missing) {
      symbol_words = info_msg::where_symbols_missing;
    } else if (p.listing_unfit) {
      symbol_words = info_msg::where_symbols_unfit;
    } else if (p.has_symbol) {
      const std::string name = shown(found.name(p.symbol.name));
      symbol_words = p.symbol.offset == 0 ? fill_in(info_msg::where_symbol, name.c_str())
                                          : fill_in(info_msg::where_symbol_plus, name.c_str(),
                                                    number(p.symbol.offset));
      if (p.symbol.also != 0) {
        std::string values;
        for (const std::uint32_t v : found.also_at(p.symbol)) {
          if (!values.empty()) values += info_msg::where_also_between;
          values += fill_in(info_msg::where_also_value, number(v));
        }
        // The count passed is also + 1, followed by the other values joined by the separator.
        symbol_words += fill_in(info_msg::where_symbol_also, p.symbol.also + 1, values.c_str());
      }
    } else if (p.part == place_part::text || p.part == place_part::data ||
               p.part == place_part::bss || p.part == place_part::stored_data) {
      symbol_words = info_msg::where_no_symbol;
    }
    const std::string record = shown(found.name(p.record));
    const char* name = record.c_str();
    // Where the byte is stored: in the image, and in its chip as the
    // programmer's buffer shows it.
    const std::uint64_t image_offset = p.stored ? p.image_offset : 0;
    const unsigned long long stored = number(image_offset);
    const char* chip = chip_name(lane_of_offset(image_offset));
    const unsigned long long in_chip = number(lane_offset(image_offset));
    const unsigned long long offset = number(p.offset);
    lead();
    // Each part's entry has its own format text, and the arguments passed must match its order:
    // the pad entry takes no offset, and the bss entry no stored offset or chip.
    switch (p.part) {
      case place_part::header:
      case place_part::program_header:
      case place_part::body:
        std::fprintf(out_, entry_of(place_entries, p.part).words, a, name, offset, stored, chip,
                     in_chip);
        break;
      case place_part::pad:
        std::fprintf(out_, entry_of(place_entries, p.part).words, a, name, stored, chip, in_chip);
        break;
      case place_part::text:
      case place_part::data:
        if (!p.stored) {
          std::fprintf(out_,
                       p.part == place_part::text ? info_msg::where_text_unstored
                                                  : info_msg::where_data_unstored,
                       a, name, offset, symbol_words.c_str());
          break;
        }
        std::fprintf(out_, entry_of(place_entries, p.part).words, a, name, offset,
                     symbol_words.c_str(), stored, chip, in_chip);
        break;
      case place_part::stored_data:
        std::fprintf(out_, entry_of(place_entries, p.part).words, a, name, offset,
                     number(p.copied_to), symbol_words.c_str(), stored, chip, in_chip);
        break;
      case place_part::bss:
        std::fprintf(out_, entry_of(place_entries, p.part).words, a, name, offset,
                     symbol_words.c_str());
        break;
      case place_part::bss_end:
        std::fprintf(out_, entry_of(place_entries, p.part).words, a, name, symbol_words.c_str());
        break;
    }
  }
  for (const constant_hit& c : found.constants_of(answer)) {
    lead();
    std::fprintf(out_, info_msg::where_constant, a, shown(found.name(c.name)).c_str(),
                 shown(found.name(c.program)).c_str());
  }
  // The nowhere line shows the image's start and end, so the reader can see the range that was
  // searched.
  if (answer.places == 0 && answer.constants == 0) {
    lead();
    std::fprintf(out_, info_msg::where_nowhere, a, number(facts.start), number(facts.end));
  }
  // disassembled shares the answers' indexing, but it may be shorter or hold an empty entry, and
  // both cases print no instructions.
  if (k < facts.disassembled.size() && facts.disassembled[k]) {
    print_instructions(*facts.disassembled[k], answer.address, indent);
  }
}

void text_printer::print_instructions(const disassembly& found, std::uint32_t address,
                                      const char* indent) {
  // inside holds the start of the instruction the address falls inside; the line gives both
  // addresses.
  if (found.inside) {
    std::fprintf(out_, info_msg::disasm_inside, indent, number(address), number(*found.inside));
  }
  for (const instruction& i : found.instructions) {
    std::string bytes;
    for (std::size_t b = 0; b < i.bytes.size(); ++b) {
      // The bytes are grouped in pairs: four bytes come out as two groups of four hex digits.
      if (b > 0 && b % 2 == 0) bytes += ' ';
      append_hex_byte(bytes, i.bytes[b]);
    }
    std::string label = i.symbol.empty()
                            ? std::string()
                            : fill_in(info_msg::disasm_symbol, shown(i.symbol).c_str());
    if (i.cut) label += info_msg::disasm_cut;
    // A '>' marks the instruction the address belongs to; every other line gets a blank in that
    // column.
    std::fprintf(out_, info_msg::disasm_line, indent, i.own ? '>' : ' ', number(i.address),
                 bytes.c_str(), i.text.c_str(), label.c_str());
  }
}

}  // namespace brenlo::info
