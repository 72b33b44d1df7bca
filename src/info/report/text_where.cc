#include "report/text_printer.h"

#include "brenlo/byte_lanes.h"
#include "brenlo/hex.h"
#include "brenlo/sym_format.h"
#include "report/facts.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

// Each line as it stands (its LF, and a CR before it, the printer's own),
// whole, however long; behind it the answers of the addresses in it.
void text_printer::print_where_in(const where_in_text& text, const summary& facts) {
  const auto answers = facts.where.answers.begin() + static_cast<std::ptrdiff_t>(text.first);
  const std::string& bytes = *text.text;
  std::size_t next = 0;
  std::uint64_t line_number = 1;
  for (std::size_t at = 0; at < bytes.size(); ++line_number) {
    std::size_t end = bytes.find('\n', at);
    const std::size_t behind = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    if (end > at && bytes[end - 1] == '\r') --end;
    std::fwrite(bytes.data() + at, 1, end - at, out_);
    std::fputc('\n', out_);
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
  const auto k = static_cast<std::size_t>(&answer - found.answers.data());
  if (answer.cut.size != 0 && (k == 0 || found.answers[k - 1].query.at != answer.query.at)) {
    lead();
    std::fprintf(out_, info_msg::where_cut, static_cast<unsigned>(sym_name_max),
                 shown(found.name(answer.cut)).c_str());
  }
  const unsigned long long a = number(answer.looked_up());
  if (answer.low_24_bits) {
    lead();
    std::fprintf(out_, info_msg::where_low_bits, number(answer.address), a);
  }
  for (const place& p : found.places_of(answer)) {
    sentence_printer line;
    describe_place(answer, p, found, line);
    lead();
    std::fputs(line.sentence().c_str(), out_);
  }
  for (const constant_hit& c : found.constants_of(answer)) {
    lead();
    std::fprintf(out_, info_msg::where_constant, a, shown(found.name(c.name)).c_str(),
                 shown(found.name(c.program)).c_str());
  }
  if (answer.places == 0 && answer.constants == 0) {
    lead();
    std::fprintf(out_, info_msg::where_nowhere, a, number(facts.start), number(facts.end));
  }
  if (k < facts.disassembled.size() && facts.disassembled[k]) {
    print_instructions(*facts.disassembled[k], answer.address, indent);
  }
}

void text_printer::print_instructions(const disassembly& found, std::uint32_t address,
                                      const char* indent) {
  if (found.inside) {
    std::fprintf(out_, info_msg::disasm_inside, indent, number(address), number(*found.inside));
  }
  for (const instruction& i : found.instructions) {
    std::string bytes;
    for (std::size_t b = 0; b < i.bytes.size(); ++b) {
      if (b > 0 && b % 2 == 0) bytes += ' ';
      append_hex_byte(bytes, i.bytes[b]);
    }
    std::string label = i.symbol.empty()
                            ? std::string()
                            : fill_in(info_msg::disasm_symbol, shown(i.symbol).c_str());
    if (i.cut) label += info_msg::disasm_cut;
    std::fprintf(out_, info_msg::disasm_line, indent, i.own ? '>' : ' ', number(i.address),
                 bytes.c_str(), i.text.c_str(), label.c_str());
  }
}

}  // namespace brenlo::info
