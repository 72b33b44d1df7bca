/*
 * Answers --where for one device address. find_places walks every record and adds a place for each
 * part that holds the address: in the image, that is the record header, program header, text,
 * stored data, plain body or pad, and, for a converted program, the data and bss ranges it runs
 * at. Each place carries the nearest symbol of that program's listing, and constants equal to the
 * address are collected too. find repeats the walk on the low 24 bits when nothing matched.
 * find_symbols reads the listings first, and the constructor indexes their tables by record.
 */
#include "info/address_lookup.h"

#include <algorithm>

#include "brenlo/dir_entry.h"
#include "brenlo/program_format.h"
#include "names/path_names.h"
#include "platform/dir_search.h"

namespace brenlo::info {

namespace {

// find retries with the address masked by this, e.g. 0x01206040 becomes 0x206040.
constexpr std::uint32_t low_24_bits = 0xFFFFFF;

// Takes the symbol at_or_below gives for the address in that section, and the address's distance
// past its value; none when it gives nothing.
std::optional<found_symbol> nearest(const symbol_table& table, unsigned bits, symbol_section kind,
                                    std::uint32_t address) {
  const symbol* s = symbol_table::at_or_below(table.section(bits), address);
  if (s == nullptr) return std::nullopt;
  return found_symbol{s->name, kind, s->value, address - s->value};
}

// The path of name in folder, as brenlo's paths join.
std::string in_folder(const std::string& folder, const std::string& name) {
  // An empty folder leaves the bare name, and a folder already ending in a separator gets none
  // added: "out/" and "out" both give "out/NAME".
  if (folder.empty()) return name;
  return is_path_separator(folder.back()) ? folder + name : folder + "/" + name;
}

}  // namespace

// One slot per record, left null unless a program_symbols names that record and holds a table; a
// record index past the records is ignored. The slots point into programs_, so programs_ must not
// change afterwards.
address_lookup::address_lookup(const std::vector<record_info>& records, std::uint32_t start,
                               std::vector<program_symbols> programs)
    : records_(records), start_(start), programs_(std::move(programs)), tables_(records.size()) {
  for (const program_symbols& p : programs_) {
    if (p.table && p.record < tables_.size()) tables_[p.record] = &*p.table;
  }
}

// Every record is checked, not just the first hit, since a data or bss address can lie in several
// programs. Sums are taken in 64 bits so a record near ffffffff cannot wrap; start 206000 and
// offset 40 put the record at 206040.
void address_lookup::find_places(std::uint32_t address, where_answer& answer) const {
  const std::uint64_t a = address;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const record_info& r = records_[i];
    const std::uint64_t at = std::uint64_t{start_} + r.offset;  // the record's address
    const symbol_table* table = tables_[i];
    const auto add = [&](place_part part, std::uint64_t offset,
                         std::optional<std::uint64_t> stored) {
      place p;
      p.record = r.name;
      p.part = part;
      p.offset = offset;
      p.image_offset = stored;
      p.symbols_missing = r.is_program && table == nullptr &&
                          (part == place_part::text || part == place_part::stored_data ||
                           part == place_part::data || part == place_part::bss);
      answer.places.push_back(p);
      // The caller fills the returned place before the next add, since push_back may move the
      // places.
      return &answer.places.back();
    };
    if (a >= at && a < at + record_length(r)) {
      const std::uint64_t into = a - at;
      // body wraps when into is below the header size; only the branches after that case read it.
      const std::uint64_t body = into - record_header_size;
      if (into < record_header_size) {
        add(place_part::header, into, r.offset + into);
      } else if (body >= r.size) {
        // At or past the body's size but still inside the record: the pad byte behind an odd body.
        add(place_part::pad, 0, r.offset + into);
      } else if (!r.is_program) {
        add(place_part::body, body, r.offset + into);
      } else if (body < converted_header_size) {
        add(place_part::program_header, body, r.offset + into);
      } else if (body - converted_header_size < r.program.text_length) {
        place* p = add(place_part::text, body - converted_header_size, r.offset + into);
        if (table != nullptr)
          p->symbol = nearest(*table, section_text, symbol_section::text, address);
      } else {
        const std::uint64_t data = body - converted_header_size - r.program.text_length;
        place* p = add(place_part::stored_data, data, r.offset + into);
        // Data symbols are looked up at the address the byte is copied to, not at its image
        // address.
        p->copied_to = r.program.data_base + static_cast<std::uint32_t>(data);
        if (table != nullptr)
          p->symbol = nearest(*table, section_data, symbol_section::data, p->copied_to);
      }
    }
    if (!r.is_program) continue;
    const program_info& pr = r.program;
    if (a >= pr.data_base && a < std::uint64_t{pr.data_base} + pr.data_length) {
      const std::uint64_t data = a - pr.data_base;
      place* p = add(place_part::data, data, r.offset + record_text_offset + pr.text_length + data);
      if (table != nullptr)
        p->symbol = nearest(*table, section_data, symbol_section::data, address);
    }
    if (a >= pr.bss_base && a < std::uint64_t{pr.bss_base} + pr.bss_length) {
      // bss is not stored in the image, so it has no image offset.
      place* p = add(place_part::bss, a - pr.bss_base, std::nullopt);
      if (table != nullptr) p->symbol = nearest(*table, section_bss, symbol_section::bss, address);
    }
    if (table != nullptr) {
      // Section 0 holds the constants; lower_bound needs them sorted by value, and every equal one
      // is listed with its program's record name.
      const std::span<const symbol> constants = table->section(0);
      auto it = std::lower_bound(constants.begin(), constants.end(), address,
                                 [](const symbol& s, std::uint32_t v) { return s.value < v; });
      for (; it != constants.end() && it->value == address; ++it) {
        answer.constants.push_back({it->name, r.name});
      }
    }
  }
}

where_answer address_lookup::find(std::uint32_t address) const {
  where_answer answer;
  answer.address = address;
  find_places(address, answer);
  // The 68000 drives 24 address lines: above them, an address that falls
  // nowhere reaches its low 24 bits.
  if (answer.places.empty() && answer.constants.empty() && address > low_24_bits) {
    find_places(address & low_24_bits, answer);
    // The places and constants now belong to the masked address, not to the one asked for; this is
    // reached only when the full address matched nothing.
    answer.low_24_bits = true;
  }
  return answer;
}

// For each converted program in record order, the listing is the first given file whose base name
// equals the listing name in any case, else the first folder where the directory search finds that
// name as a file. A program without one is still added, with no table. A listing read_listing
// refuses stops the search: its path and trouble are returned, and programs holds only the records
// before it.
std::optional<symbols_trouble> find_symbols(const std::vector<record_info>& records,
                                            const std::vector<std::string>& listing_files,
                                            const std::vector<std::string>& folders,
                                            std::vector<program_symbols>& programs) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (!records[i].is_program) continue;
    const std::string name = listing_name(records[i].name);
    std::string path;
    for (const std::string& file : listing_files) {
      if (path.empty() && equal_ignoring_case(base_name(file.c_str()), name.c_str())) path = file;
    }
    for (const std::string& folder : folders) {
      if (!path.empty()) break;
      // brenlo's own search: the name as typed, or else in any case.
      dir_search search;
      dir_entry entry;
      if (search.first(in_folder(folder, name).c_str(), entry) == 0 &&
          (entry.attrib & attrib_directory) == 0) {
        // Uses entry.name, not name, since the search may match a name spelt in another case.
        path = in_folder(folder, entry.name);
      }
    }
    program_symbols p;
    p.record = i;
    if (!path.empty()) {
      symbol_table table;
      if (const auto trouble = read_listing(path, table)) return symbols_trouble{path, *trouble};
      p.table = std::move(table);
    }
    programs.push_back(std::move(p));
  }
  return std::nullopt;
}

}  // namespace brenlo::info
