#include "where/address_lookup.h"

#include <algorithm>

#include "brenlo/bus.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"

namespace brenlo::info {

address_lookup::address_lookup(std::span<const std::uint32_t> addresses, std::uint32_t start,
                               const image_listings& listings)
    : start_(start), listings_(listings) {
  for (const std::uint32_t a : addresses) {
    asked_.push_back(a);
    if (a > bus_address_mask) asked_.push_back(on_the_bus(a));
  }
  std::sort(asked_.begin(), asked_.end());
  asked_.erase(std::unique(asked_.begin(), asked_.end()), asked_.end());
  // By image offset (modulo 2^32) the addresses are those from the start
  // on, then those below it, whose offsets wrap round: asked_ turned round.
  from_start_ = static_cast<std::size_t>(std::lower_bound(asked_.begin(), asked_.end(), start_) -
                                         asked_.begin());
}

void address_lookup::set_nearest(place& p, const symbol_table& table, unsigned bits,
                                 std::uint32_t address) {
  const unsigned sections[] = {bits};
  if (const symbol* s = table.nearest(sections, address)) set_symbol(p, table, *s, bits, address);
}

void address_lookup::set_symbol(place& p, const symbol_table& table, const symbol& s, unsigned bits,
                                std::uint32_t address) {
  found_symbol found{store_.add_name(s.name), s.value, address - s.value};
  // The other values of its name in the listing, each once, in order.
  std::vector<std::uint32_t>& also = store_.also_values;
  found.also_first = static_cast<std::uint32_t>(also.size());
  for (const std::uint32_t i : table.named(s.name)) {
    if (table.all[i].value != s.value) also.push_back(table.all[i].value);
  }
  std::sort(also.begin() + found.also_first, also.end());
  also.erase(std::unique(also.begin() + found.also_first, also.end()), also.end());
  found.also = static_cast<std::uint32_t>(also.size()) - found.also_first;
  p.set_symbol(found, bits);
}

name_ref address_lookup::record_name(current& r) {
  if (!r.name) r.name = store_.add_name(r.record.name);
  return *r.name;
}

void address_lookup::look_up(const record_list& records) {
  for (std::size_t i = 0; i < records.size(); ++i) look_up_record(records[i], i);
}

// A record's places in the order of the answers: the bytes it holds, then
// where its data and bss run, then its constants.
void address_lookup::look_up_record(const record_info& record, std::size_t index) {
  current r{record, listings_.of(index), listings_.unfit[index], std::nullopt};

  // The addresses whose image offset lies in the record's bytes.
  const std::uint64_t end = record.offset + record_length(record);
  const std::size_t n = asked_.size();
  const auto asked_at = [this, n](std::size_t k) { return (from_start_ + k) % n; };
  const auto offset_at = [this, &asked_at](std::size_t k) {
    return static_cast<std::uint32_t>(asked_[asked_at(k)] - start_);
  };
  // The first at or behind the record's offset, searched for by index
  // (std::ranges::partition_point over an iota view does not build with
  // clang and libstdc++ 12).
  std::size_t k = 0;
  for (std::size_t count = n; count > 0;) {
    const std::size_t half = count / 2;
    if (offset_at(k + half) < record.offset) {
      k += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  for (; k < n && offset_at(k) < end; ++k) add_image_place(asked_at(k), r);

  if (!record.is_program) return;
  add_run_places(r);
  if (r.table == nullptr) return;
  // Both by value: each constant's address is sought from the last one's
  // on, in steps that double (few constants among many addresses, or many
  // among few, cost little either way).
  auto q = asked_.cbegin();
  for (const symbol& c : r.table->section(0)) {
    std::ptrdiff_t step = 1;
    auto below = q;
    while (asked_.cend() - below > step && below[step] < c.value) {
      below += step;
      step *= 2;
    }
    q = std::lower_bound(below, below + std::min(step + 1, asked_.cend() - below), c.value);
    if (q == asked_.cend()) break;
    if (*q != c.value) continue;
    constants_asked_.push_back(static_cast<std::uint32_t>(q - asked_.cbegin()));
    constants_found_.push_back({store_.add_name(c.name), record_name(r)});
  }
}

place* address_lookup::add(std::size_t asked, current& r, place_part part, std::uint64_t offset,
                           std::optional<std::uint64_t> stored) {
  place p;
  p.record = record_name(r);
  p.part = part;
  p.offset = static_cast<std::uint32_t>(offset);  // into a part of a record: below 2^32
  if (stored) p.set_stored(*stored);
  const bool program_part = part == place_part::text || part == place_part::stored_data ||
                            part == place_part::data || part == place_part::bss;
  const bool without = r.record.is_program && r.table == nullptr && program_part;
  p.listing_unfit = without && r.unfit;
  p.symbols_missing = without && !r.unfit;
  places_asked_.push_back(static_cast<std::uint32_t>(asked));
  return &places_found_.emplace_back(p);
}

void address_lookup::add_image_place(std::size_t asked, current& r) {
  const record_info& record = r.record;
  const std::uint32_t address = asked_[asked];
  const std::uint64_t into = static_cast<std::uint32_t>(address - start_) - record.offset;
  const std::uint64_t stored = record.offset + into;
  const std::uint64_t body = into - record_header_size;
  const converted_fields& pr = record.program;
  const stored_parts parts = stored_parts_of(record);  // none of a file
  const std::uint64_t in_program = body - converted_header_size;
  if (into < record_header_size) {
    add(asked, r, place_part::header, into, stored);
  } else if (body >= record.size) {
    add(asked, r, place_part::pad, 0, stored);
  } else if (record.is_program && body < converted_header_size) {
    add(asked, r, place_part::program_header, body, stored);
  } else if (record.is_program && in_program < parts.text) {
    place* p = add(asked, r, place_part::text, in_program, stored);
    if (r.table != nullptr) set_nearest(*p, *r.table, section_text, address);
  } else if (record.is_program && in_program - parts.text < parts.data) {
    const std::uint64_t data = in_program - parts.text;
    place* p = add(asked, r, place_part::stored_data, data, stored);
    p->copied_to = pr.bases.data + static_cast<std::uint32_t>(data);
    if (r.table != nullptr) set_nearest(*p, *r.table, section_data, p->copied_to);
  } else {
    // A file's body, or a faulty program's behind the parts its header gives.
    add(asked, r, place_part::body, body, stored);
  }
}

// The addresses the program's data and bss hold when it runs, found by
// value: data, then bss, each in address order within an answer.
void address_lookup::add_run_places(current& r) {
  const converted_fields& pr = r.record.program;
  const auto each_within = [this](std::uint32_t base, std::uint32_t length, auto&& action) {
    const std::uint64_t end = std::uint64_t{base} + length;
    for (auto q = std::lower_bound(asked_.begin(), asked_.end(), base);
         q != asked_.end() && *q < end; ++q) {
      action(static_cast<std::size_t>(q - asked_.begin()), *q - base);
    }
  };
  // The initial value of data that the body does not hold is nowhere.
  const stored_parts parts = stored_parts_of(r.record);
  each_within(pr.bases.data, pr.lengths.data, [&](std::size_t asked, std::uint32_t data) {
    place* p = add(asked, r, place_part::data, data,
                   data < parts.data ? std::optional<std::uint64_t>(
                                           r.record.offset + record_text_offset + parts.text + data)
                                     : std::nullopt);
    if (r.table != nullptr) set_nearest(*p, *r.table, section_data, asked_[asked]);
  });
  each_within(pr.bases.bss, pr.lengths.bss, [&](std::size_t asked, std::uint32_t bss) {
    place* p = add(asked, r, place_part::bss, bss, std::nullopt);
    if (r.table != nullptr) set_nearest(*p, *r.table, section_bss, asked_[asked]);
  });
  // One past the bss (a stack top, the end of an array that fills it):
  // the program's end of bss, beside what else lies there; a symbol only
  // of that value, of the bss or the data.
  if (pr.lengths.bss == 0) return;
  const std::uint64_t end = std::uint64_t{pr.bases.bss} + pr.lengths.bss;
  const auto q = std::lower_bound(asked_.begin(), asked_.end(), end);
  if (q == asked_.end() || *q != end) return;
  place* p = add(static_cast<std::size_t>(q - asked_.begin()), r, place_part::bss_end,
                 pr.lengths.bss, std::nullopt);
  if (r.table == nullptr) return;
  for (const unsigned bits : {section_bss, section_data}) {
    const symbol* s = symbol_table::at_or_below(r.table->section(bits), *q);
    if (s != nullptr && s->value == *q) {
      set_symbol(*p, *r.table, *s, bits, *q);
      return;
    }
  }
}

where_answers address_lookup::take_answers(std::span<const std::uint32_t> addresses) {
  where_answers all = std::move(store_);
  // How many places and constants each address has.
  std::vector<std::uint32_t> places(asked_.size(), 0);
  for (const std::uint32_t i : places_asked_) ++places[i];
  std::vector<std::uint32_t> constants(asked_.size(), 0);
  for (const std::uint32_t i : constants_asked_) ++constants[i];
  // Where each address stands in asked_ (it is there).
  const auto index_of = [this](std::uint32_t address) {
    return static_cast<std::size_t>(std::lower_bound(asked_.begin(), asked_.end(), address) -
                                    asked_.begin());
  };
  // An address's places and constants lie behind those of the symbol
  // queries, in the order of the answers (as they are printed): where it
  // is answered first; its answers after that share them.
  constexpr std::uint32_t none = ~std::uint32_t{0};
  std::vector<std::uint32_t> place_at(asked_.size(), none);
  std::vector<std::uint32_t> constant_at(asked_.size(), none);
  auto place_end = static_cast<std::uint32_t>(all.places.size());
  auto constant_end = static_cast<std::uint32_t>(all.constants.size());
  all.answers.reserve(addresses.size());
  for (const std::uint32_t address : addresses) {
    std::size_t i = index_of(address);
    // The 68000 drives 24 address lines: above them, an address that falls
    // nowhere reaches its low 24 bits.
    if (places[i] == 0 && constants[i] == 0 && address > bus_address_mask) {
      i = index_of(on_the_bus(address));
    }
    if (place_at[i] == none) {
      place_at[i] = place_end;
      place_end += places[i];
      constant_at[i] = constant_end;
      constant_end += constants[i];
    }
    where_answer& answer = all.answers.emplace_back();
    answer.address = address;
    answer.low_24_bits = asked_[i] != address;
    answer.first_place = place_at[i];
    answer.places = places[i];
    answer.first_constant = constant_at[i];
    answer.constants = constants[i];
  }
  // Each place put there, in the order found (the records' order) within
  // an address; those of no answer (the low 24 bits of an address that
  // fell somewhere itself) dropped.
  const auto put = [](auto& found, const auto& asked_of, auto& into, std::uint32_t end,
                      std::vector<std::uint32_t>& at) {
    into.resize(end);
    for (std::size_t j = 0; j < found.size(); ++j) {
      const std::uint32_t i = asked_of[j];
      if (at[i] != none) into[at[i]++] = found[j];
    }
    found = {};
  };
  put(places_found_, places_asked_, all.places, place_end, place_at);
  put(constants_found_, constants_asked_, all.constants, constant_end, constant_at);
  return all;
}

}  // namespace brenlo::info
