#include "where/answer_where.h"

#include <algorithm>
#include <cstdint>

#include "brenlo/path_names.h"
#include "where/address_lookup.h"

namespace brenlo::info {

std::optional<trouble> read_where_in(const std::vector<std::string>& paths, input_set& read,
                                     std::vector<std::string>& texts) {
  for (const std::string& path : paths) {
    input_file text(path);
    if (!text.open(&read)) return trouble(trouble_kind::cannot_read, path, text.reason());
    texts.emplace_back(text.bytes().begin(), text.bytes().end());
  }
  return std::nullopt;
}

namespace {

// Where a symbol lies in the programs whose listing has it.
struct symbol_addresses {
  std::vector<std::uint32_t> addresses;  // each once, in record order
  bool program_listed = false;           // PROG (or, without one, some program) has a listing
  bool passes_end = false;               // NAME+HEX passes ffffffff somewhere
};

symbol_addresses addresses_of(const symbol_query& query, const record_list& records,
                              const image_listings& listings) {
  symbol_addresses found;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const symbol_table* table = listings.of(i);
    if (table == nullptr) continue;
    if (!query.program.empty() && !equal_ignoring_case(query.program.c_str(), records[i].name)) {
      continue;
    }
    found.program_listed = true;
    for (const symbol& s : table->all) {
      if (query.name != s.name) continue;
      // The address NAME+HEX names is one of 32 bits, never one wrapped round.
      if (std::uint64_t{s.value} + query.offset > 0xFFFFFFFFu) {
        found.passes_end = true;
        continue;
      }
      // One answer for each address (programs whose symbol lies at the
      // same address, as data symbols may, share it).
      const std::uint32_t address = s.value + query.offset;
      if (std::find(found.addresses.begin(), found.addresses.end(), address) ==
          found.addresses.end()) {
        found.addresses.push_back(address);
      }
    }
  }
  return found;
}

}  // namespace

where_result answer_where(const std::vector<where_query>& queries, const image& walked,
                          const image_listings& listings) {
  where_result result;
  std::vector<std::uint32_t> asked;
  std::vector<const symbol_query*> query_of;  // by answer; none for an address
  for (const where_query& q : queries) {
    if (!q.symbol) {
      asked.push_back(q.address);
      query_of.push_back(nullptr);
      continue;
    }
    const symbol_query& query = *q.symbol;
    const symbol_addresses found = addresses_of(query, walked.records(), listings);
    if (found.passes_end) {
      result.said.emplace_back(trouble_kind::symbol_passes_end, query.word);
    } else if (found.addresses.empty()) {
      if (query.program.empty() || !found.program_listed) {
        result.said.emplace_back(trouble_kind::no_such_symbol, query.word, std::string(),
                                 std::string(), query.name);
      } else {
        result.said.emplace_back(trouble_kind::program_lacks_symbol, query.word, std::string(),
                                 query.program, query.name);
      }
    }
    for (const std::uint32_t address : found.addresses) {
      asked.push_back(address);
      query_of.push_back(&query);
    }
  }
  address_lookup lookup(asked, walked.start.address, listings);
  lookup.look_up(walked.records());
  where_answers& where = result.where = lookup.take_answers(asked);
  for (std::size_t k = 0; k < asked.size(); ++k) {
    const symbol_query* query = query_of[k];
    if (query == nullptr) continue;
    where_answer& answer = where.answers[k];
    // The answers of one query share its names.
    if (k > 0 && query_of[k - 1] == query) {
      answer.query = where.answers[k - 1].query;
      answer.cut = where.answers[k - 1].cut;
      continue;
    }
    answer.query = where.add_name(query->word);
    if (query->cut) answer.cut = where.add_name(query->name);
  }
  return result;
}

}  // namespace brenlo::info
