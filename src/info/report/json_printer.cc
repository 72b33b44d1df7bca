/*
 * Writes a listing's JSON document to a stream in pieces rather than as one tree. The pieces go in
 * order: the records, the summary before the findings, the faults, the warnings, the optional
 * chip, release, weak-bit, lane and stack sections, then the --where answers and symbol lists.
 * Each piece is built as an ordered nlohmann object and dumped into a printf template from the
 * messages, so long lists never sit whole in memory. Facts that the shared describe functions give
 * through fact_printer become objects by way of json_facts. json_text turns every byte string into
 * valid UTF-8 before it becomes a value.
 */
#include "report/json_printer.h"

#include <nlohmann/json.hpp>

#include "brenlo/byte_lanes.h"
#include "brenlo/hex.h"
#include "report/enum_tables.h"
#include "report/facts.h"
#include "report/json_parts.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

// Members in the order the manual page gives them.
using json = nlohmann::ordered_json;

json segment(std::uint32_t base, std::uint32_t length) {
  return {{"base", base}, {"length", length}};
}

// An object's members, without its braces.
std::string members(const json& object) {
  // dump of an object always begins with { and ends with }, so dropping the first and last
  // characters leaves the members ready to splice into a template. An empty object gives an empty
  // string.
  const std::string all = object.dump();
  return all.substr(1, all.size() - 2);
}

// Each fault (or warning) found, written as it is worded: its code and
// words, the chip of its offset and the place in it.
void print_findings(std::FILE* out, const listing& printed, bool faults) {
  // between is empty for the first entry written and a comma after it, so findings the filter
  // passes over leave no stray commas.
  const char* between = "";
  printed.found.each_in_order([&](const finding& f) {
    // Called once for faults and once for warnings. Each pass walks all findings in order and
    // keeps only its own kind.
    if (f.fault() != faults) return;
    const json one = {{"offset", f.offset()},
                      {"kind", finding_name(f.code())},
                      {"what", json_text(finding_words(f, printed.said))},
                      {"chip", chip_name(lane_of_offset(f.offset()))},
                      {"chip_offset", lane_offset(f.offset())}};
    std::fprintf(out, info_msg::json_entry, between, one.dump().c_str());
    between = ",";
  });
}

// A list written one entry at a time, each as entry makes it.
template <typename List, typename Entry>
void print_array(std::FILE* out, const List& list, Entry entry) {
  std::fputs("[", out);
  const char* between = "";
  for (const auto& item : list) {
    // Same separator scheme as the findings: nothing before the first entry, a comma before each
    // later one.
    std::fprintf(out, info_msg::json_entry, between, entry(item).dump().c_str());
    between = ",";
  }
  std::fputs("]", out);
}

json offset_or_null(std::uint64_t offset) {
  // no_offset marks an absent offset, which is written as null instead of its numeric value.
  return offset == no_offset ? json(nullptr) : json(offset);
}

// The JSON's back-end of the facts' descriptions (report/facts.h): each
// fact a member of the object it is in, by its name, or the next entry of
// the list it is in.
class json_facts final : public fact_printer {
 public:
  // The root object sits at the bottom of the stack of open containers. A describe function has to
  // pair each begin with an end, so that the root is never popped.
  explicit json_facts(json& object) { open_.push_back(&object); }

  void number(const char* name, std::uint64_t value) override { put(name, value); }
  void signed_number(const char* name, std::int64_t value) override { put(name, value); }
  void truth(const char* name, bool value) override { put(name, value); }
  void text(const char* name, std::string_view value) override { put(name, json_text(value)); }
  void none(const char* name) override { put(name, nullptr); }
  // An empty container is put under name and its address pushed, so later facts go into it until
  // end pops it.
  void begin_object(const char* name) override { open_.push_back(&put(name, json::object())); }
  void begin_list(const char* name) override { open_.push_back(&put(name, json::array())); }
  void end() override { open_.pop_back(); }
  // JSON takes only the named facts; the sentences meant for the text printer are dropped here.
  bool wants_words() const override { return false; }
  void words(std::string /*sentence*/) override {}

 private:
  // Only the innermost object or list grows while it is open, so the
  // places of those around it stay where they are.
  json& put(const char* name, json value) {
    json& in = *open_.back();
    // Inside a list the name is ignored and the value appended. The reference returned is to the
    // element just added, which begin_* pushes.
    if (in.is_array()) {
      in.push_back(std::move(value));
      return in.back();
    }
    // A repeated name in one object replaces the earlier value.
    return in[name] = std::move(value);
  }

  // Pointers into the tree being built, innermost last. They stay valid because a container grows
  // only while it is innermost, and a child's pointer is popped before its parent grows again.
  std::vector<json*> open_;
};

// The object of a kind's facts, as its description gives them.
template <typename Describe>
json facts_json(Describe describe) {
  json object = json::object();
  json_facts out(object);
  describe(out);
  return object;
}

json lane_json(const lanes_report& lanes, brenlo::lane which) {
  // The report of the lane asked for; records, cause and counts below all come from it.
  const lane_report& lane = which == brenlo::lane::upper ? lanes.upper : lanes.lower;
  json records = json::array();
  for (const record_hit& hit : lane.records) {
    records.push_back(
        {{"name", json_text(hit.name)}, {"offset", hit.offset}, {"bytes", hit.bytes}});
  }
  json cause = nullptr;
  // cause stays null unless the lane has one. It then becomes the object describe_cause gives for
  // this lane.
  if (lane.cause) {
    cause = facts_json([&](fact_printer& fields) { describe_cause(lanes, which, fields); });
  }
  json report = {{"file", json_text(lane.file)},
                 {"differing_bytes", lane.differing_bytes},
                 {"missing_bytes", lane.missing_bytes},
                 {"first", offset_or_null(lane.first)},
                 {"last", offset_or_null(lane.last)},
                 {"bits_cleared", lane.bits_cleared},
                 {"bits_set", lane.bits_set},
                 {"records", records},
                 {"records_more", lane.records_more},
                 {"not_erased_behind", lane.not_erased_behind},
                 {"first_behind", offset_or_null(lane.first_behind)},
                 {"cause", cause}};
  // The unstable-read members appear only when the chip was read more than once. With a single
  // read they are left out rather than written as null.
  if (lane.reads > 1) {
    report["reads"] = lane.reads;
    report["unstable_bytes"] = lane.unstable_bytes;
    report["unstable_first"] = offset_or_null(lane.unstable_first);
    report["unstable_bits"] = lane.unstable_bits;
  }
  return report;
}

}  // namespace

json where_json(const where_answer& answer, const where_answers& found,
                const std::optional<disassembly>* disassembled) {
  json places = json::array();
  for (const place& p : found.places_of(answer)) {
    places.push_back(
        facts_json([&](fact_printer& fields) { describe_place(answer, p, found, fields); }));
  }
  json constants = json::array();
  for (const constant_hit& c : found.constants_of(answer)) {
    constants.push_back(
        {{"name", json_text(found.name(c.name))}, {"program", json_text(found.name(c.program))}});
  }
  json entry = {{"address", answer.address},
                {"places", places},
                {"constants", constants},
                {"low_24_bits", answer.low_24_bits}};
  // A size of 0 means no symbol was asked or cut, so the member is left out.
  if (answer.query.size != 0) entry["symbol_query"] = json_text(found.name(answer.query));
  if (answer.cut.size != 0) entry["symbol_cut"] = json_text(found.name(answer.cut));
  // The column goes only with a line, and a line of 0 means none.
  if (answer.line != 0) {
    entry["line"] = answer.line;
    entry["column"] = answer.column;
  }
  // A null disassembled adds no instruction members. One pointing at an empty optional adds both
  // members as null. One holding a disassembly adds the list, and inside only when the disassembly
  // has one.
  if (disassembled != nullptr) {
    json instructions = nullptr;
    json inside = nullptr;
    if (const auto& d = *disassembled) {
      instructions = json::array();
      for (const instruction& i : d->instructions) instructions.push_back(instruction_json(i));
      if (d->inside) inside = *d->inside;
    }
    entry["instructions"] = instructions;
    entry["inside"] = inside;
  }
  return entry;
}

json instruction_json(const instruction& i) {
  std::string bytes;
  // Two hex digits per byte, in the instruction's byte order.
  for (const unsigned char b : i.bytes) append_hex_byte(bytes, b);
  return {{"address", i.address},
          {"bytes", bytes},
          {"text", json_text(i.text)},
          {"symbol", i.symbol.empty() ? json(nullptr) : json(json_text(i.symbol))},
          {"own", i.own},
          {"cut", i.cut}};
}

namespace {

json record_json(const record_info& record, std::uint32_t address) {
  json r = {{"offset", record.offset},
            {"address", address},
            {"name", json_text(record.name)},
            {"time", record.time == time_unknown ? json(nullptr)
                                                 : json(static_cast<std::int32_t>(record.time))},
            {"size", record.size},
            {"kind", record.is_program ? "program" : "file"},
            {"resynced", record.resynced}};
  // Only a program gets text, data and bss segments; a plain file has none of these members.
  if (record.is_program) {
    const converted_fields& p = record.program;
    r["text"] = segment(p.bases.text, p.lengths.text);
    r["data"] = segment(p.bases.data, p.lengths.data);
    r["bss"] = segment(p.bases.bss, p.lengths.bss);
  }
  return r;
}

}  // namespace

std::string json_text(std::string_view bytes) {
  std::string out;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    // A byte below 0x80 is kept as it is. A higher one is written as the two-byte UTF-8 form of
    // the code point with that value, so 0xE9 becomes 0xC3 0xA9. The output is always valid UTF-8,
    // which nlohmann's dump needs.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void print_json(std::FILE* out, const listing& printed) {
  std::fprintf(out, info_msg::json_head, number(printed.start));
  for (std::size_t i = 0; i < printed.records.size(); ++i) {
    const record_info record = printed.records[i];
    // Each record after the first is preceded by a comma. Its address is the image start plus its
    // offset, in 32 bits: a start of 0x400000 and an offset of 0x20 give 0x400020.
    std::fprintf(out, info_msg::json_record, i == 0 ? "" : ", ",
                 record_json(record, printed.start + static_cast<std::uint32_t>(record.offset))
                     .dump()
                     .c_str());
  }
  const summary& facts = printed.facts;
  json before = {
      {"start_from", entry_of(start_entries, facts.start_from).json},
      {"start_program", facts.start_from == start_source::program
                            ? json(json_text(facts.start_program))
                            : json(nullptr)},
      {"start_file",
       facts.start_from == start_source::file ? json(json_text(facts.start_file)) : json(nullptr)},
      {"end", facts.end},
      {"image_bytes", facts.image_bytes},
      {"erased_tail", facts.erased_tail},
      {"contents_verified", facts.contents_verified},
      {"pattern",
       facts.pattern_chip != 0 ? json{{"chip_size", facts.pattern_chip}} : json(nullptr)},
      {"inputs", json::array()},
      // Every file is read whole before anything is printed, or
      // the run prints nothing: none is left unread.
      {"unreadable", json::array()}};
  for (const input_summary& input : facts.inputs) {
    const text_facts& text = input.text;
    // A wholly binary input has no origin or gap fill, so both are null. A mixed input counts as
    // text even when its format is binary.
    const bool binary = text.format == input_format::binary && !text.mixed;
    json gaps = json::array();
    for (const address_range& gap : text.gaps) {
      gaps.push_back({{"first", gap.first}, {"last", gap.last}});
    }
    json start = nullptr;
    if (text.start) start = {{"address", text.start->address}, {"segment", text.start->segment}};
    before["inputs"].push_back(
        {{"file", json_text(input.path)},
         {"bytes", input.sums.bytes},
         {"sum16", input.sums.sum16},
         {"crc32", input.sums.crc32},
         {"format", text.mixed ? "mixed" : entry_of(format_entries, text.format).json},
         {"from", binary ? json(nullptr) : json(text.origin)},
         {"gaps", gaps},
         {"gap_fill", binary ? json(nullptr) : json(text.gap_fill)},
         {"start_record", start},
         {"header", text.header.empty() ? json(nullptr) : json(json_text(text.header))}});
  }
  // The faults and warnings written as they are worded: a million of them
  // in one document would take a hundred times the memory of the image.
  std::fprintf(out, info_msg::json_to_faults, members(before).c_str());
  print_findings(out, printed, true);
  std::fputs(info_msg::json_to_warnings, out);
  print_findings(out, printed, false);
  json rest = json::object();
  if (facts.chip) {
    const chip_fit& c = *facts.chip;
    rest["chip"] = {{"size", c.size}, {"used", c.used}, {"free", c.free}, {"too_many", c.too_many}};
    for (const lane which : {lane::upper, lane::lower}) {
      // parity_of turns the lane into the index of that chip's sums.
      const chip_sums& sums = c.sums[parity_of(which)];
      rest["chips"][chip_name(which)] = {
          {"size", c.size}, {"sum16", sums.sum16}, {"sum32", sums.sum32}, {"crc32", sums.crc32}};
    }
  }
  if (facts.releases) {
    const releases_report& r = *facts.releases;
    json chips = json::object();
    for (const lane which : {lane::upper, lane::lower}) {
      const chip_release& c = r.chips[parity_of(which)];
      // A chip not given is null.
      if (c.match == release_match::not_given) {
        chips[chip_name(which)] = nullptr;
        continue;
      }
      json& chip = chips[chip_name(which)] =
          facts_json([&](fact_printer& fields) { describe_release(r, which, fields); });
      // The diagnosis is described for the lane this chip holds, c.holds, which can differ from
      // the name it is listed under.
      chip["diagnosis"] = c.diagnosis ? lane_json(*c.diagnosis, c.holds) : json(nullptr);
    }
    json images = json::array();
    for (std::size_t i = 0; i < r.images.size(); ++i) {
      json sums = json::object();
      for (const lane which : {lane::upper, lane::lower}) {
        const chip_sums& s = r.sums[i][parity_of(which)];
        sums[chip_name(which)] = {{"sum16", s.sum16}, {"crc32", s.crc32}};
      }
      images.push_back(
          {{"image", json_text(r.images[i])}, {"chip_size", r.chip_bytes}, {"chips", sums}});
    }
    // The images and the verdict sit in the same object as the two chip names.
    chips["images"] = images;
    chips["verdict"] = entry_of(release_verdict_entries, r.verdict).json;
    rest["releases"] = chips;
  }
  if (facts.combined.chips[0] || facts.combined.chips[1]) {
    json weak = json::object();
    for (const lane which : {lane::upper, lane::lower}) {
      const std::optional<weak_cells>& chip = facts.combined.chips[parity_of(which)];
      if (!chip) {
        weak[chip_name(which)] = nullptr;
        continue;
      }
      json bits = json::array();
      for (const weak_bit& b : chip->bits) {
        bits.push_back({{"offset", image_offset_of(which, b.offset)},
                        {"chip_offset", b.offset},
                        {"bit", b.bit},
                        {"reads_0", b.zeros}});
      }
      // bits_more is what the list leaves out: a count of 40 with 16 bits listed gives 24.
      weak[chip_name(which)] = {{"file", json_text(chip->file)},
                                {"reads", chip->reads},
                                {"count", chip->count},
                                {"bits", bits},
                                {"bits_more", chip->count - chip->bits.size()}};
    }
    rest["weak_bits"] = weak;
  }
  if (facts.lanes) {
    // A chip not given (one verified alone) is null.
    const auto lane_or_null = [&facts](const lane_report& report, lane which) {
      // A lane that was not given is null instead of a report.
      return report.given ? lane_json(*facts.lanes, which) : json(nullptr);
    };
    rest["lanes"] = {{"upper", lane_or_null(facts.lanes->upper, lane::upper)},
                     {"lower", lane_or_null(facts.lanes->lower, lane::lower)}};
  }
  if (facts.stack) rest["stack"] = stack_json(*facts.stack);
  // The comma before rest's members is written only when rest has any, so an empty rest leaves the
  // warnings as the last members.
  std::fprintf(out, info_msg::json_after_findings, rest.empty() ? "" : ",",
               rest.empty() ? "" : members(rest).c_str());
  // With no --where answers and no stack the document closes here, without the answer or symbol
  // lists.
  if (!facts.any_where() && !facts.stack) {
    std::fputs(info_msg::json_end, out);
    return;
  }
  // The answers written as they are made: ten thousand of them in one
  // document would take a hundred times the memory of the answers; those
  // of --where-in are made as they are written.
  std::fputs(info_msg::json_to_where, out);
  // first is shared by the --where and --where-in answers, so one list gets its commas right
  // across both.
  bool first = true;
  const auto entry = [out, &first](const where_answer& answer, const where_answers& found,
                                   const std::optional<disassembly>* disassembled) {
    std::fprintf(out, info_msg::json_entry, first ? "" : ",",
                 where_json(answer, found, disassembled).dump().c_str());
    first = false;
  };
  for (std::size_t k = 0; k < facts.where.answers.size(); ++k) {
    // Only answers with a slot in disassembled get a pointer. Those past its end get nullptr and
    // so no instruction members.
    entry(facts.where.answers[k], facts.where,
          k < facts.disassembled.size() ? &facts.disassembled[k] : nullptr);
  }
  if (facts.where_in != nullptr) {
    // --where-in answers are made per text and written by entry as each is made.
    for (std::size_t i = 0; i < facts.where_in->texts().size(); ++i) {
      facts.where_in->each_answer(i, entry);
    }
  }
  std::fputs(info_msg::json_from_where, out);
  // The missing symbols, unfit listings and unused paths follow, each list between its own
  // template pieces.
  print_array(out, facts.symbols_missing,
              [](const std::string& name) { return json(json_text(name)); });
  std::fputs(info_msg::json_symbols_unfit, out);
  print_array(out, facts.symbols_unfit, [](const unfit_listing& unfit) {
    return json{{"program", json_text(unfit.program)}, {"listing", json_text(unfit.listing)}};
  });
  std::fputs(info_msg::json_symbols_unused, out);
  print_array(out, facts.symbols_unused,
              [](const std::string& path) { return json(json_text(path)); });
  std::fputs(info_msg::json_end, out);
}

void print_pattern_json(std::FILE* out, std::uint64_t chip_bytes,
                        const std::vector<written_file>& files) {
  json written = json::array();
  for (const written_file& file : files) {
    written.push_back({{"path", json_text(file.path)}, {"bytes", file.bytes}});
  }
  const json document = {{"pattern", {{"chip_size", chip_bytes}, {"files", written}}}};
  // The pattern document is small, so it is built whole and written on one line.
  std::fprintf(out, "%s\n", document.dump().c_str());
}

}  // namespace brenlo::info
