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
// whole, however long; behind it the answers of the addresses in it, as
// they are made.
void text_printer::print_where_in(where_in_answers& where_in, std::size_t text,
                                  const summary& facts) {
  const std::string& bytes = where_in.texts()[text];
  std::size_t at = 0;
  std::uint64_t printed = 0;  // lines
  const auto print_line = [&] {
    std::size_t end = bytes.find('\n', at);
    const std::size_t behind = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    if (end > at && bytes[end - 1] == '\r') --end;
    std::fwrite(bytes.data() + at, 1, end - at, out_);
    std::fputc('\n', out_);
    at = behind;
    ++printed;
  };
  where_in.each_answer(text, [&](const where_answer& answer, const where_answers& found,
                                 const std::optional<disassembly>* instructions) {
    while (printed < answer.line && at < bytes.size()) print_line();
    const bool disassembled = instructions != nullptr && *instructions;
    print_where(answer, found, disassembled ? &**instructions : nullptr, facts,
                info_msg::where_in_indent);
  });
  while (at < bytes.size()) print_line();
}

void text_printer::print_where(const where_answer& answer, const where_answers& found,
                               const disassembly* instructions, const summary& facts,
                               const char* indent) {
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
  if (instructions != nullptr) print_instructions(*instructions, answer.address, indent);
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
