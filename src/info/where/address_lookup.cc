#include "where/address_lookup.h"

#include <algorithm>

#include "brenlo/bus.h"
#include "brenlo/path_names.h"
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

address_lookup::address_lookup(const std::vector<std::uint32_t>& addresses,
                               const image_start& start, sym_finder& listings,
                               std::vector<symbol_query> queries)
    : start_(start), listings_(listings), queries_(std::move(queries)), found_(queries_.size()) {
  for (const std::uint32_t a : addresses) {
    asked_.push_back(a);
    if (a > bus_address_mask) asked_.push_back(on_the_bus(a));
  }
  std::sort(asked_.begin(), asked_.end());
  asked_.erase(std::unique(asked_.begin(), asked_.end()), asked_.end());
  found_at_.resize(asked_.size());
}

void address_lookup::record_ended(const record_info& record) {
  if (!start_.known()) {
    waiting_.push_back(record);
    return;
  }
  for (const record_info& r : waiting_) look_up(r);
  waiting_.clear();
  look_up(record);
}

void address_lookup::finish() {
  for (const record_info& r : waiting_) look_up(r);
  waiting_.clear();
}

// A record's places in the order of the answers: the bytes it holds, then
// where its data and bss run, then its constants.
void address_lookup::look_up(const record_info& record) {
  if (!sorted_by_offset_) {
    for (std::size_t i = 0; i < asked_.size(); ++i) {
      by_offset_.emplace_back(static_cast<std::uint32_t>(asked_[i] - start_.start()), i);
    }
    std::sort(by_offset_.begin(), by_offset_.end());
    sorted_by_offset_ = true;
  }
  program_symbols symbols;
  if (record.is_program && !listings_.fault()) {
    symbols = listings_.find(record);
    if (symbols.unfit) {
      unfit_.emplace_back(record.name, symbols.path);
    } else if (!symbols.table && !listings_.fault()) {
      missing_.emplace_back(record.name);
    }
  }
  const current r{record, symbols.table.get(), symbols.unfit};

  // The addresses whose image offset lies in the record's bytes.
  const std::uint64_t end = record.offset + record_length(record);
  auto in = std::lower_bound(
      by_offset_.begin(), by_offset_.end(), std::pair<std::uint32_t, std::size_t>{0, 0},
      [&record](const auto& a, const auto&) { return a.first < record.offset; });
  for (; in != by_offset_.end() && in->first < end; ++in) add_image_place(in->second, r);

  if (!record.is_program) return;
  add_run_places(r);
  if (r.table == nullptr) return;
  find_symbols(r);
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
    found_at_[static_cast<std::size_t>(q - asked_.cbegin())].constants.push_back(
        {c.name, record.name});
  }
}

place* address_lookup::add(std::size_t asked, const current& r, place_part part,
                           std::uint64_t offset, std::optional<std::uint64_t> stored) {
  place p;
  p.record = r.record.name;
  p.part = part;
  p.offset = offset;
  p.image_offset = stored;
  const bool program_part = part == place_part::text || part == place_part::stored_data ||
                            part == place_part::data || part == place_part::bss;
  const bool without = r.record.is_program && r.table == nullptr && program_part;
  p.listing_unfit = without && r.unfit;
  p.symbols_missing = without && !r.unfit;
  std::vector<place>& places = found_at_[asked].places;
  places.push_back(std::move(p));
  return &places.back();
}

void address_lookup::add_image_place(std::size_t asked, const current& r) {
  const record_info& record = r.record;
  const std::uint32_t address = asked_[asked];
  const std::uint64_t into = static_cast<std::uint32_t>(address - start_.start()) - record.offset;
  const std::uint64_t stored = record.offset + into;
  const std::uint64_t body = into - record_header_size;
  const program_info& pr = record.program;
  if (into < record_header_size) {
    add(asked, r, place_part::header, into, stored);
  } else if (body >= record.size) {
    add(asked, r, place_part::pad, 0, stored);
  } else if (!record.is_program) {
    add(asked, r, place_part::body, body, stored);
  } else if (body < converted_header_size) {
    add(asked, r, place_part::program_header, body, stored);
  } else if (body - converted_header_size < pr.text_length) {
    place* p = add(asked, r, place_part::text, body - converted_header_size, stored);
    if (r.table != nullptr) p->symbol = nearest(*r.table, section_text, address);
  } else {
    const std::uint64_t data = body - converted_header_size - pr.text_length;
    place* p = add(asked, r, place_part::stored_data, data, stored);
    p->copied_to = pr.data_base + static_cast<std::uint32_t>(data);
    if (r.table != nullptr) p->symbol = nearest(*r.table, section_data, p->copied_to);
  }
}

// The addresses the program's data and bss hold when it runs, found by
// value: data, then bss, each in address order within an answer.
void address_lookup::add_run_places(const current& r) {
  const program_info& pr = r.record.program;
  const auto each_within = [this](std::uint32_t base, std::uint32_t length, auto&& action) {
    const std::uint64_t end = std::uint64_t{base} + length;
    for (auto q = std::lower_bound(asked_.begin(), asked_.end(), base);
         q != asked_.end() && *q < end; ++q) {
      action(static_cast<std::size_t>(q - asked_.begin()), *q - base);
    }
  };
  each_within(pr.data_base, pr.data_length, [&](std::size_t asked, std::uint32_t data) {
    place* p = add(asked, r, place_part::data, data,
                   r.record.offset + record_text_offset + pr.text_length + data);
    if (r.table != nullptr) p->symbol = nearest(*r.table, section_data, asked_[asked]);
  });
  each_within(pr.bss_base, pr.bss_length, [&](std::size_t asked, std::uint32_t bss) {
    place* p = add(asked, r, place_part::bss, bss, std::nullopt);
    if (r.table != nullptr) p->symbol = nearest(*r.table, section_bss, asked_[asked]);
  });
}

void address_lookup::find_symbols(const current& r) {
  const record_info& record = r.record;
  const program_info& pr = record.program;
  for (std::size_t q = 0; q < queries_.size(); ++q) {
    const symbol_query& query = queries_[q];
    if (!query.program.empty() && !equal_ignoring_case(query.program.c_str(), record.name)) {
      continue;
    }
    for (const symbol& s : r.table->all) {
      if (query.name != s.name) continue;
      where_answer answer;
      answer.query = query.word;
      answer.address = s.value + query.offset;
      const unsigned bits = s.type & section_mask;
      const std::uint64_t a = answer.address;
      const auto within = [a](std::uint32_t base, std::uint32_t length) {
        return a >= base && a < std::uint64_t{base} + length;
      };
      place p;
      p.record = record.name;
      p.symbol = found_symbol{s.name, bits, s.value, query.offset};
      if (bits == section_text && within(pr.text_base, pr.text_length)) {
        p.part = place_part::text;
        p.offset = a - pr.text_base;
        p.image_offset = record.offset + record_text_offset + p.offset;
      } else if (bits == section_data && within(pr.data_base, pr.data_length)) {
        p.part = place_part::data;
        p.offset = a - pr.data_base;
        p.image_offset = record.offset + record_text_offset + pr.text_length + p.offset;
      } else if (bits == section_bss && within(pr.bss_base, pr.bss_length)) {
        p.part = place_part::bss;
        p.offset = a - pr.bss_base;
      } else if (bits == 0 && query.offset == 0) {
        answer.constants.push_back({s.name, record.name});
        found_[q].push_back(std::move(answer));
        continue;
      } else {
        // Behind its section: an address the place of which this program
        // does not give.
        found_[q].push_back(std::move(answer));
        continue;
      }
      answer.places.push_back(std::move(p));
      found_[q].push_back(std::move(answer));
    }
  }
}

void address_lookup::take_answers(const std::vector<std::uint32_t>& addresses,
                                  std::vector<where_answer>& into) {
  const auto index_of = [this](std::uint32_t address) {
    return static_cast<std::size_t>(std::lower_bound(asked_.begin(), asked_.end(), address) -
                                    asked_.begin());
  };
  // Each address's places, and where they are used last: there they are
  // moved out, before that copied.
  constexpr std::size_t unused = ~std::size_t{0};
  std::vector<std::size_t> source(addresses.size()), last_use(asked_.size(), unused);
  for (std::size_t k = 0; k < addresses.size(); ++k) {
    std::size_t i = index_of(addresses[k]);
    // The 68000 drives 24 address lines: above them, an address that falls
    // nowhere reaches its low 24 bits.
    if (found_at_[i].places.empty() && found_at_[i].constants.empty() &&
        addresses[k] > bus_address_mask) {
      i = index_of(on_the_bus(addresses[k]));
    }
    source[k] = i;
    last_use[i] = k;
  }
  into.reserve(into.size() + addresses.size());
  for (std::size_t k = 0; k < addresses.size(); ++k) {
    const std::size_t i = source[k];
    where_answer& answer = into.emplace_back();
    answer.address = addresses[k];
    answer.low_24_bits = asked_[i] != addresses[k];
    if (last_use[i] == k) {
      answer.places = std::move(found_at_[i].places);
      answer.constants = std::move(found_at_[i].constants);
    } else {
      answer.places = found_at_[i].places;
      answer.constants = found_at_[i].constants;
    }
  }
}

}  // namespace brenlo::info
