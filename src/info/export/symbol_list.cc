/*
 * Builds the symbol lists for nm and Ghidra. listed_symbols gives each record an R entry at start
 * plus its offset and adds every listed program's T, D, B and A symbols, then sorts all the
 * entries by value. export_symbols checks the address range and writes one formatted line per
 * entry through whole_output. The file is committed only after every line has been written.
 */
#include "export/symbol_list.h"

#include <algorithm>

#include "brenlo/hex.h"
#include "brenlo/program_format.h"
#include "platform/whole_output.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

constexpr char nm_line[] = "%08llx %c %s\n";
constexpr char ghidra_line[] = "%s 0x%08llx %c\n";

// A name as one word of a line.
std::string word_of(std::string_view name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Blanks, control bytes, bytes from DEL up and the backslash are escaped, so a name stays one
    // word. Escaping the backslash too keeps an escape apart from the name's own text.
    if (byte <= 0x20 || byte >= 0x7F || c == '\\') {
      append_escaped(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<listed_symbol> listed_symbols(const elf_image& image, std::uint32_t start) {
  std::vector<listed_symbol> listed;
  const record_list& records = *image.records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info r = records[i];
    // The offset is cut to 32 bits: start 0x00206000 plus offset 0x1A4 gives 0x002061A4.
    listed.push_back({word_of(r.name), start + static_cast<std::uint32_t>(r.offset), 'R'});
    const symbol_table* listing = image.listings[i];
    // Records that are not programs, and programs without a listing, add only their R entry.
    if (!r.is_program || listing == nullptr) continue;
    const std::string prefix = word_of(r.name) + ":";
    // The last pass, over section bits 0, gives the constants, typed A.
    for (const auto& [bits, type] : {std::pair{section_text, 'T'}, std::pair{section_data, 'D'},
                                     std::pair{section_bss, 'B'}, std::pair{0u, 'A'}}) {
      for (const symbol& s : listing->section(bits)) {
        // A name of blanks alone, which the listing keeps as none, makes no
        // word: the line would read otherwise.
        if (s.name[0] == '\0') continue;
        // Text symbols keep their bare name; every other symbol gets the record's name and a colon
        // in front.
        listed.push_back({(type == 'T' ? "" : prefix) + word_of(s.name), s.value, type});
      }
    }
  }
  // A stable sort keeps the listing order among equal addresses.
  std::stable_sort(
      listed.begin(), listed.end(),
      [](const listed_symbol& a, const listed_symbol& b) { return a.value < b.value; });
  return listed;
}

std::optional<trouble> export_symbols(const std::string& path, symbol_format format,
                                      const export_facts& facts, const elf_image& image) {
  // Records that wrap round past ffffffff would lie at 0: refused, as in
  // the other formats.
  if (!within_addresses(facts.start, facts.extent))
    return trouble{trouble_kind::out_of_range, path};
  whole_output file;
  const auto failed = [&file, &path] {
    return trouble{trouble_kind::cannot_write, path, file.reason()};
  };
  if (!file.open(path, true)) return failed();
  for (const listed_symbol& s : listed_symbols(image, facts.start)) {
    // Ghidra marks text symbols as functions (f) and everything else as labels (l).
    const std::string line =
        format == symbol_format::nm
            ? fill_in(nm_line, number(s.value), s.type, s.name.c_str())
            : fill_in(ghidra_line, s.name.c_str(), number(s.value), s.type == 'T' ? 'f' : 'l');
    // The first failed write stops the export before commit.
    if (!file.write(line)) return failed();
  }
  if (!file.commit()) return failed();
  return std::nullopt;
}

}  // namespace brenlo::info
