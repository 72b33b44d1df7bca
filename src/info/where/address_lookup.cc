#include "where/address_lookup.h"

#include <algorithm>

#include "brenlo/bus.h"
#include "brenlo/program_format.h"

namespace brenlo::info {

namespace {

std::optional<found_symbol> nearest(const symbol_table& table, unsigned bits,
                                    std::uint32_t address) {
  const symbol* s = symbol_table::at_or_below(table.section(bits), address);
  if (s == nullptr) return std::nullopt;
  return found_symbol{s->name, bits, s->value, address - s->value};
}

}  // namespace

address_lookup::address_lookup(const std::vector<record_info>& records, std::uint32_t start,
                               std::vector<program_symbols> programs,
                               const std::vector<std::uint32_t>& addresses)
    : records_(records), start_(start), programs_(std::move(programs)), tables_(records.size()) {
  unfit_.resize(records.size());
  for (const program_symbols& p : programs_) {
    if (p.record >= tables_.size()) continue;
    if (p.table) tables_[p.record] = p.table.get();
    unfit_[p.record] = p.unfit;
  }
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (!records_[i].is_program) continue;
    program_records_.push_back(i);
    const program_info& pr = records_[i].program;
    run_limit_ = std::max({run_limit_, std::uint64_t{pr.data_base} + pr.data_length,
                           std::uint64_t{pr.bss_base} + pr.bss_length});
  }
  for (const std::uint32_t a : addresses) {
    asked_.push_back(a);
    if (a > bus_address_mask) asked_.push_back(on_the_bus(a));
  }
  std::sort(asked_.begin(), asked_.end());
  asked_.erase(std::unique(asked_.begin(), asked_.end()), asked_.end());
  constants_.resize(asked_.size());
  // Each program's constants against the addresses, both by value.
  for (const std::size_t i : program_records_) {
    if (tables_[i] == nullptr) continue;
    const std::span<const symbol> constants = tables_[i]->section(0);
    std::size_t q = 0;
    for (const symbol& c : constants) {
      while (q < asked_.size() && asked_[q] < c.value) ++q;
      if (q == asked_.size()) break;
      if (asked_[q] == c.value) constants_[q].push_back({i, &c});
    }
  }
}

place* address_lookup::add(where_answer& answer, std::size_t record, place_part part,
                           std::uint64_t offset, std::optional<std::uint64_t> stored) const {
  const record_info& r = records_[record];
  place p;
  p.record = r.name;
  p.part = part;
  p.offset = offset;
  p.image_offset = stored;
  const bool program_part = part == place_part::text || part == place_part::stored_data ||
                            part == place_part::data || part == place_part::bss;
  const bool without = r.is_program && tables_[record] == nullptr && program_part;
  p.listing_unfit = without && unfit_[record];
  p.symbols_missing = without && !unfit_[record];
  answer.places.push_back(p);
  return &answer.places.back();
}

std::uint64_t address_lookup::image_offset(std::uint32_t address) const {
  // Modulo 2^32, as the listing counts the records' addresses: an image
  // that starts near the top of the address space wraps round to 0.
  return static_cast<std::uint32_t>(address - start_);
}

std::size_t address_lookup::record_holding(std::uint32_t address) const {
  const std::uint64_t at = image_offset(address);
  // The last record that starts at or below the offset, if it lies inside.
  const auto behind =
      std::upper_bound(records_.begin(), records_.end(), at,
                       [](std::uint64_t v, const record_info& r) { return v < r.offset; });
  if (behind == records_.begin()) return records_.size();
  const auto i = static_cast<std::size_t>(behind - records_.begin()) - 1;
  const record_info& r = records_[i];
  return at < r.offset + record_length(r) ? i : records_.size();
}

void address_lookup::add_image_place(std::uint32_t address, std::size_t record,
                                     where_answer& answer) const {
  const record_info& r = records_[record];
  const symbol_table* table = tables_[record];
  const std::uint64_t into = image_offset(address) - r.offset;
  const std::uint64_t body = into - record_header_size;
  if (into < record_header_size) {
    add(answer, record, place_part::header, into, r.offset + into);
  } else if (body >= r.size) {
    add(answer, record, place_part::pad, 0, r.offset + into);
  } else if (!r.is_program) {
    add(answer, record, place_part::body, body, r.offset + into);
  } else if (body < converted_header_size) {
    add(answer, record, place_part::program_header, body, r.offset + into);
  } else if (body - converted_header_size < r.program.text_length) {
    place* p = add(answer, record, place_part::text, body - converted_header_size, r.offset + into);
    if (table != nullptr) p->symbol = nearest(*table, section_text, address);
  } else {
    const std::uint64_t data = body - converted_header_size - r.program.text_length;
    place* p = add(answer, record, place_part::stored_data, data, r.offset + into);
    p->copied_to = r.program.data_base + static_cast<std::uint32_t>(data);
    if (table != nullptr) p->symbol = nearest(*table, section_data, p->copied_to);
  }
}

void address_lookup::add_run_places(std::uint32_t address, std::size_t record,
                                    where_answer& answer) const {
  const record_info& r = records_[record];
  const symbol_table* table = tables_[record];
  const std::uint64_t a = address;
  const program_info& pr = r.program;
  if (a >= pr.data_base && a < std::uint64_t{pr.data_base} + pr.data_length) {
    const std::uint64_t data = a - pr.data_base;
    place* p = add(answer, record, place_part::data, data,
                   r.offset + record_text_offset + pr.text_length + data);
    if (table != nullptr) p->symbol = nearest(*table, section_data, address);
  }
  if (a >= pr.bss_base && a < std::uint64_t{pr.bss_base} + pr.bss_length) {
    place* p = add(answer, record, place_part::bss, a - pr.bss_base, std::nullopt);
    if (table != nullptr) p->symbol = nearest(*table, section_bss, address);
  }
}

// The places in record order: the record whose bytes hold the address (found
// by its offset), and every program whose data, bss or constants do.
void address_lookup::find_places(std::uint32_t address, where_answer& answer) const {
  const std::size_t holding = record_holding(address);
  bool held_said = holding == records_.size();
  // Above every program's data and bss only the image holds the address.
  if (address < run_limit_) {
    for (const std::size_t i : program_records_) {
      if (!held_said && holding <= i) {
        add_image_place(address, holding, answer);
        held_said = true;
      }
      add_run_places(address, i, answer);
    }
  }
  if (!held_said) add_image_place(address, holding, answer);
  const auto asked = std::lower_bound(asked_.begin(), asked_.end(), address);
  if (asked == asked_.end() || *asked != address) return;
  for (const constant& c : constants_[static_cast<std::size_t>(asked - asked_.begin())]) {
    answer.constants.push_back({c.entry->name, records_[c.record].name});
  }
}

where_answer address_lookup::find(std::uint32_t address) const {
  where_answer answer;
  answer.address = address;
  find_places(address, answer);
  // The 68000 drives 24 address lines: above them, an address that falls
  // nowhere reaches its low 24 bits.
  if (answer.places.empty() && answer.constants.empty() && address > bus_address_mask) {
    find_places(on_the_bus(address), answer);
    answer.low_24_bits = true;
  }
  return answer;
}

}  // namespace brenlo::info
