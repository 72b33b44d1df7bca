#include "report/text_printer.h"

#include "checks/chip_size.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "brenlo/bus.h"
#include "brenlo/byte_lanes.h"
#include "brenlo/hex.h"
#include "brenlo/path_names.h"
#include "brenlo/sym_format.h"
#include "checks/chip_pins.h"

#include "platform/calendar_time.h"
#include "report/enum_tables.h"
#include "report/report_messages.h"
#include "report/stack_printer.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

// A size as a technician reads it off a part: 128 KiB, 1 MiB.
std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t kib = 1024;
  if (bytes >= kib * kib && bytes % (kib * kib) == 0) {
    return fill_in(info_msg::size_mib, number(bytes / (kib * kib)));
  }
  if (bytes >= kib && bytes % kib == 0) return fill_in(info_msg::size_kib, number(bytes / kib));
  return fill_in(info_msg::size_bytes, number(bytes));
}

// How a line of the chip read as a lane is probed: the pin of the part
// where --chip names one, and the CPU's line behind it.
std::string probe(const lanes_report& lanes, lane chip, chip_line kind, unsigned n) {
  const std::string cpu =
      fill_in(kind == chip_line::address ? info_msg::cpu_address_line : info_msg::cpu_data_line,
              cpu_line(kind, n, chip));
  if (const auto pin = package_pin(lanes.chip_bytes, kind, n)) {
    return fill_in(info_msg::probe_pin, *pin, part_of_size(lanes.chip_bytes).c_str(), cpu.c_str());
  }
  return fill_in(info_msg::probe_cpu, cpu.c_str());
}

// The cause as the text says it, without the chip it holds.
std::string cause_words(const lane_cause& cause, const lanes_report& lanes,
                        const lane_report& report, lane which) {
  const unsigned i = cause.lines[0], j = cause.lines[1];
  const auto at = [&lanes, which](chip_line kind, unsigned n) {
    return probe(lanes, which, kind, n);
  };
  constexpr chip_line address = chip_line::address, data = chip_line::data;
  switch (cause.kind) {
    case cause_kind::swapped:
      return fill_in(entry_of(cause_entries, cause.kind).words, lanes.upper.file.c_str(),
                     lanes.lower.file.c_str());
    case cause_kind::blank:
      return fill_in(entry_of(cause_entries, cause.kind).words, report.file.c_str());
    case cause_kind::address_line:
    case cause_kind::data_line:
      return fill_in(
          entry_of(cause_entries, cause.kind).words, cause.line, report.file.c_str(),
          at(cause.kind == cause_kind::address_line ? address : data, cause.line).c_str(),
          cause.stuck);
    case cause_kind::bits_cleared:
    case cause_kind::bits_set:
      return entry_of(cause_entries, cause.kind).words;
    case cause_kind::same_chip: {
      if (!cause.holds_known) {
        return fill_in(info_msg::cause_same_chip_alone, lanes.upper.file.c_str(),
                       lanes.lower.file.c_str());
      }
      return fill_in(entry_of(cause_entries, cause.kind).words, chip_name(cause.holds),
                     report.file.c_str(), chip_name(other_lane(cause.holds)));
    }
    case cause_kind::interrupted:
      return fill_in(entry_of(cause_entries, cause.kind).words, number(cause.from),
                     chip_name(lane_of_offset(cause.from)), number(lane_offset(cause.from)));
    case cause_kind::short_read:
      return fill_in(entry_of(cause_entries, cause.kind).words, report.file.c_str(),
                     number(cause.bytes), number(cause.expected));
    case cause_kind::mirrored: {
      std::string part = part_of_size(cause.chip_size);
      if (part.empty())
        part = fill_in(info_msg::cause_mirrored_chip, size_text(cause.chip_size).c_str());
      return fill_in(entry_of(cause_entries, cause.kind).words, size_text(cause.chip_size).c_str(),
                     part.c_str());
    }
    case cause_kind::fill:
      return fill_in(entry_of(cause_entries, cause.kind).words, cause.byte, cause.byte, cause.byte);
    case cause_kind::address_lines_swapped:
      return fill_in(entry_of(cause_entries, cause.kind).words, i, at(address, i).c_str(), j,
                     at(address, j).c_str());
    case cause_kind::address_lines_shorted:
      return fill_in(entry_of(cause_entries, cause.kind).words, i, at(address, i).c_str(), j,
                     at(address, j).c_str(),
                     cause.stuck != 0 ? info_msg::cause_or : info_msg::cause_and);
    case cause_kind::data_lines_swapped:
      return fill_in(entry_of(cause_entries, cause.kind).words, i, at(data, i).c_str(), j,
                     at(data, j).c_str());
    case cause_kind::data_address_short:
      return fill_in(entry_of(cause_entries, cause.kind).words, i, at(data, i).c_str(), j,
                     at(address, j).c_str(), cause.stuck, j, cause.stuck);
    case cause_kind::whole_image: {
      const bool upper = cause.holds == lane::upper;
      return fill_in(entry_of(cause_entries, cause.kind).words, report.file.c_str(),
                     upper ? info_msg::lane_even : info_msg::lane_odd,
                     upper ? upper_lane_extension : lower_lane_extension);
    }
    case cause_kind::inverted: {
      if (cause.mask == 0xFF) {
        return fill_in(entry_of(cause_entries, cause.kind).words, report.file.c_str());
      }
      std::string lines;
      unsigned count = 0;
      for (unsigned d = 0; d < 8; ++d) {
        if ((cause.mask >> d & 1u) == 0) continue;
        lines += (lines.empty() ? "D" : ", D") + std::to_string(d) + at(data, d);
        ++count;
      }
      const std::string named =
          fill_in(count == 1 ? info_msg::cause_line_inverted : info_msg::cause_lines_inverted,
                  lines.c_str());
      return fill_in(info_msg::cause_inverted_lines, named.c_str(), report.file.c_str());
    }
    case cause_kind::shifted: {
      const std::uint64_t by = cause.shift < 0 ? static_cast<std::uint64_t>(-cause.shift)
                                               : static_cast<std::uint64_t>(cause.shift);
      return fill_in(cause.shift < 0 ? info_msg::cause_shifted_down : info_msg::cause_shifted_up,
                     report.file.c_str(), number(by), number(by), number(by));
    }
    case cause_kind::other_lane:
      return fill_in(entry_of(cause_entries, cause.kind).words, report.file.c_str(),
                     cause.holds == lane::upper ? info_msg::lane_even : info_msg::lane_odd,
                     chip_name(cause.holds));
    case cause_kind::unexplained:
      break;
  }
  return fill_in(entry_of(cause_entries, cause_kind::unexplained).words,
                 counted(info_msg::bytes_differ, report.differing_bytes).c_str(),
                 counted(info_msg::bits_read_0, report.bits_cleared).c_str(),
                 counted(info_msg::read_1, report.bits_set).c_str());
}

// The cause as the text says it: where the file holds the other chip's
// bytes (and it is not swapped or read twice, which say so), that too.
std::string cause_text(const lane_cause& cause, const lanes_report& lanes,
                       const lane_report& report, lane which) {
  std::string text = cause_words(cause, lanes, report, which);
  if (cause.holds_known && cause.holds != which && cause.kind != cause_kind::swapped &&
      cause.kind != cause_kind::same_chip && cause.kind != cause_kind::other_lane) {
    text += fill_in(info_msg::cause_holds, report.file.c_str(), chip_name(cause.holds));
  }
  return text;
}

}  // namespace

std::string cause_line(const lanes_report& lanes, lane which) {
  const lane_report& report = which == lane::upper ? lanes.upper : lanes.lower;
  if (!report.cause) return {};
  return fill_in(info_msg::lane_cause_quiet, report.file.c_str(),
                 cause_text(*report.cause, lanes, report, which).c_str());
}

std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      append_escaped(out, b);
    } else {
      out += c;
    }
  }
  return out;
}

std::string local_time(std::uint32_t field) {
  if (field == time_unknown) return info_msg::listing_no_time;
  const std::time_t t = static_cast<std::int32_t>(field);
  std::tm local{};
  std::tm utc{};
  local_calendar_time(t, local);
  utc_calendar_time(t, utc);
  // The zone's offset: the local calendar time read as if it were UTC.
  long offset = (local.tm_hour - utc.tm_hour) * 3600L + (local.tm_min - utc.tm_min) * 60L;
  const int day = (local.tm_year - utc.tm_year) * 1000 + (local.tm_yday - utc.tm_yday);
  if (day > 0) offset += 86400;
  if (day < 0) offset -= 86400;
  const char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char text[80];
  std::snprintf(text, sizeof text, info_msg::local_time, local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 3600,
                offset / 60 % 60);
  return text;
}

void text_printer::print(const listing& printed) {
  const auto say = [this, &printed](const finding& f) {
    if (f.fault()) {
      fault(f.offset(), finding_words(f, printed.said));
    } else {
      warning(f.offset(), finding_words(f, printed.said));
    }
  };
  begin(printed.facts);
  // Each finding behind the records before the one it belongs to.
  std::size_t next = 0;
  const auto records_before = [this, &printed, &next](std::size_t i) {
    for (; next < printed.records.size() && next < i; ++next) {
      const record_info r = printed.records[next];
      record(r, printed.start + static_cast<std::uint32_t>(r.offset));
    }
  };
  printed.found.each_in_order([&](const finding& f) {
    records_before(f.record());
    say(f);
  });
  records_before(printed.records.size());
  finish(printed.facts);
}

void text_printer::begin(const summary& facts) {
  if (!quiet_ && facts.image_made) {
    std::fprintf(out_, info_msg::listing_title, "offset (hex)", "address (hex)", "time",
                 "size (dec)", "name");
  }
}

void text_printer::record(const record_info& record, std::uint32_t address) {
  if (quiet_) return;
  std::fprintf(out_, info_msg::listing_line, number(record.offset), number(address),
               local_time(record.time).c_str(), number(record.size), shown(record.name).c_str());
  if (record.resynced) std::fputs(info_msg::listing_resynced, out_);
  if (record.is_program) {
    const converted_fields& p = record.program;
    std::fprintf(out_, info_msg::listing_program, number(p.bases.text),
                 counted(info_msg::n_bytes, p.lengths.text).c_str(), number(p.bases.data),
                 counted(info_msg::n_bytes, p.lengths.data).c_str(), number(p.bases.bss),
                 counted(info_msg::n_bytes, p.lengths.bss).c_str());
  }
  std::fputc('\n', out_);
}

void text_printer::fault(std::uint64_t offset, const std::string& what) {
  std::fprintf(out_, info_msg::fault_line, number(offset), chip_name(lane_of_offset(offset)),
               number(lane_offset(offset)), shown(what).c_str());
}

void text_printer::warning(std::uint64_t offset, const std::string& what) {
  if (!quiet_) {
    std::fprintf(out_, info_msg::warning_line, number(offset), chip_name(lane_of_offset(offset)),
                 number(lane_offset(offset)), shown(what).c_str());
  }
}

void text_printer::finish(const summary& facts) {
  if (!quiet_) {
    print_summary(facts);
  } else if (facts.lanes) {
    // The cause is what the bench acts on: kept without the counts.
    for (const lane which : {lane::upper, lane::lower}) {
      const lane_report& report = which == lane::upper ? facts.lanes->upper : facts.lanes->lower;
      if (!report.cause) continue;
      // Swapped chips, and one chip read twice where no image tells
      // which, are one cause of both lanes: said once.
      const auto both = [](const lane_cause& c) {
        return c.kind == cause_kind::swapped || (c.kind == cause_kind::same_chip && !c.holds_known);
      };
      if (which == lane::lower && both(*report.cause) && facts.lanes->upper.cause &&
          both(*facts.lanes->upper.cause)) {
        continue;
      }
      std::fputs(cause_line(*facts.lanes, which).c_str(), out_);
    }
  }
  // Which release the chips hold is what the bench asks: kept with -q.
  if (quiet_ && facts.releases) print_releases(*facts.releases);
  if (!facts.where.empty() || facts.stack) {
    for (const std::string& program : facts.symbols_missing) {
      std::fprintf(out_, info_msg::where_missing_listing, listing_name(program.c_str()).c_str(),
                   program.c_str());
    }
    for (const unfit_listing& unfit : facts.symbols_unfit) {
      std::fprintf(out_, info_msg::where_unfit_listing, unfit.listing.c_str(),
                   unfit.program.c_str());
    }
    for (const std::string& path : facts.symbols_unused) {
      std::fprintf(out_, info_msg::where_unused_listing, path.c_str());
    }
  }
  for (const where_answer& answer : facts.where.answers) {
    if (answer.line == 0) print_where(answer, facts);
  }
  for (const where_in_text& text : facts.where_in) print_where_in(text, facts);
  if (facts.stack) {
    // The stack's addresses said as --where says them, its instructions
    // as --disassemble shows them.
    summary places;
    places.where = facts.stack->where;
    places.start = facts.start;
    places.end = facts.end;
    const auto place = [&](const where_answer& a, const char* indent) {
      print_where(a, places, indent);
    };
    const auto code = [&](const instruction& i, const char* indent) {
      print_instructions({{i}, std::nullopt}, i.address, indent);
    };
    print_stack_text(out_, *facts.stack, {place, code});
  }
}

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
  const std::uint32_t looked_up = answer.low_24_bits ? on_the_bus(answer.address) : answer.address;
  if (answer.low_24_bits) {
    lead();
    std::fprintf(out_, info_msg::where_low_bits, number(answer.address), number(looked_up));
  }
  const unsigned long long a = number(looked_up);
  for (const place& p : found.places_of(answer)) {
    std::string symbol_words;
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

void text_printer::print_image_lines(const summary& facts) {
  std::fprintf(out_, info_msg::summary_records, number(facts.records));
  std::fprintf(out_, info_msg::summary_bytes, number(facts.image_bytes));
  const char* start_words = entry_of(start_entries, facts.start_from).words;
  if (facts.start_from == start_source::program) {
    std::fprintf(out_, start_words, number(facts.start), facts.start_program.c_str());
  } else {
    std::fprintf(out_, start_words, number(facts.start));
  }
  std::fprintf(out_, info_msg::summary_end, number(facts.end));
  std::fprintf(out_, info_msg::summary_tail, counted(info_msg::n_bytes, facts.erased_tail).c_str());
  if (!facts.contents_verified) std::fputs(info_msg::summary_not_verified, out_);
}

void text_printer::print_summary(const summary& facts) {
  if (facts.image_made) print_image_lines(facts);
  if (facts.pattern_chip != 0) {
    const std::string part = part_of_size(facts.pattern_chip);
    if (part.empty()) {
      std::fprintf(out_, info_msg::summary_pattern_bytes, number(facts.pattern_chip));
    } else {
      std::fprintf(out_, info_msg::summary_pattern, part.c_str());
    }
  }
  if (facts.chip) {
    const chip_fit& c = *facts.chip;
    if (c.too_many > 0) {
      std::fprintf(out_, info_msg::summary_chip_over, number(c.size), number(c.used),
                   number(c.too_many));
    } else {
      std::fprintf(out_, info_msg::summary_chip, number(c.size), number(c.used), number(c.free));
    }
    for (const lane which : {lane::upper, lane::lower}) {
      const chip_sums& sums = c.sums[parity_of(which)];
      std::fprintf(out_, info_msg::summary_chip_sums, chip_name(which), sums.sum16,
                   static_cast<unsigned long>(sums.sum32), static_cast<unsigned long>(sums.crc32),
                   number(c.size));
    }
  }
  for (const input_summary& input : facts.inputs) {
    std::fprintf(out_, info_msg::summary_input, input.path.c_str(),
                 counted(info_msg::n_bytes, input.sums.bytes).c_str(), input.sums.sum16,
                 number(input.sums.crc32));
  }
  if (facts.lanes) {
    print_lane(*facts.lanes, facts.lanes->upper, info_msg::lane_even);
    print_lane(*facts.lanes, facts.lanes->lower, info_msg::lane_odd);
  }
  if (facts.releases) print_releases(*facts.releases);
}

void text_printer::print_releases(const releases_report& releases) {
  const auto lane_words = [](lane which) {
    return which == lane::upper ? info_msg::lane_even : info_msg::lane_odd;
  };
  for (const lane chip : {lane::upper, lane::lower}) {
    const chip_release& r = releases.chips[parity_of(chip)];
    const char* image = releases.images.empty() ? "" : releases.images[r.image].c_str();
    const char* file = releases.files[parity_of(chip)].c_str();
    const char* words = entry_of(release_match_entries, r.match).words;
    switch (r.match) {
      case release_match::exact:
      case release_match::explained:
        std::fprintf(out_, words, chip_name(chip), file, lane_words(r.holds), image);
        break;
      case release_match::partly:
        std::fprintf(out_, words, chip_name(chip), file, image, lane_words(r.holds),
                     counted(info_msg::n_bytes, r.differing_bytes).c_str());
        break;
      case release_match::none:
        std::fprintf(out_, words, chip_name(chip), file, image, lane_words(r.holds),
                     number(r.bytes - r.differing_bytes), number(r.bytes));
        break;
      case release_match::blank:
        std::fprintf(out_, r.bytes == 0 ? info_msg::release_empty : words, chip_name(chip), file);
        break;
      case release_match::not_given:
        std::fprintf(out_, words, chip_name(chip));
        break;
    }
    // Why the chip differs from the lane named, as if its image had been
    // given.
    if (r.diagnosis) {
      const std::string line = cause_line(*r.diagnosis, r.holds);
      if (!line.empty()) std::fprintf(out_, info_msg::release_cause, line.c_str());
    }
    if (!r.alike.empty()) {
      std::string others;
      for (const std::size_t i : r.alike) {
        others += (others.empty() ? "" : info_msg::release_alike_between) + releases.images[i];
      }
      std::fprintf(out_, info_msg::release_alike, chip_name(chip), others.c_str());
    }
  }
  const chip_release& up = releases.chips[0];
  const chip_release& low = releases.chips[1];
  const char* both = entry_of(release_verdict_entries, releases.verdict).words;
  const char* up_image = releases.images[up.image].c_str();
  switch (releases.verdict) {
    case release_verdict::one_release:
    case release_verdict::swapped:
      std::fprintf(out_, both, up_image);
      break;
    case release_verdict::two_releases:
      std::fprintf(out_, both, up_image, releases.images[low.image].c_str());
      break;
    case release_verdict::one_lane_twice:
      std::fprintf(out_, both, lane_words(up.holds), up_image);
      break;
    case release_verdict::one_chip: {
      const lane given = up.match == release_match::not_given ? lane::lower : lane::upper;
      std::fprintf(out_, both, chip_name(given),
                   releases.images[releases.chips[parity_of(given)].image].c_str(),
                   chip_name(other_lane(given)));
      break;
    }
    case release_verdict::unmatched:
      break;
  }
  if (quiet_) return;
  for (std::size_t i = 0; i < releases.images.size(); ++i) {
    const std::array<chip_sums, 2>& s = releases.sums[i];
    std::fprintf(out_, info_msg::release_sums, releases.images[i].c_str(), s[0].sum16,
                 static_cast<unsigned long>(s[0].crc32), s[1].sum16,
                 static_cast<unsigned long>(s[1].crc32), number(releases.chip_bytes));
  }
}

void text_printer::print_lane(const lanes_report& lanes, const lane_report& lane,
                              const char* which) {
  // The lanes alone (no image) have a cause and no counts.
  if (!lane.differs() && !lane.cause) return;
  if (lane.differing_bytes > 0) {
    const std::string offsets =
        lane.first == lane.last
            ? fill_in(info_msg::at_offsets[0], number(lane.first))
            : fill_in(info_msg::at_offsets[1], number(lane.first), number(lane.last));
    std::fprintf(out_, info_msg::lane_head, lane.file.c_str(),
                 counted(info_msg::bytes_differ, lane.differing_bytes).c_str(), which,
                 offsets.c_str(), counted(info_msg::bits_read_0, lane.bits_cleared).c_str(),
                 counted(info_msg::read_1, lane.bits_set).c_str());
  } else if (lane.differs()) {
    std::fprintf(out_, info_msg::lane_agrees, lane.file.c_str(), which);
  }
  if (lane.missing_bytes > 0) {
    std::fprintf(out_, info_msg::lane_missing, number(lane.missing_bytes),
                 number(lane.last + 2 - 2 * lane.missing_bytes));
  }
  if (!lane.records.empty()) {
    // The first few by name, then how many more.
    constexpr std::size_t named = 5;
    std::string list;
    for (std::size_t i = 0; i < lane.records.size() && i < named; ++i) {
      list += fill_in(info_msg::lane_record, i == 0 ? "" : ", ",
                      shown(lane.records[i].name).c_str(), number(lane.records[i].bytes));
    }
    if (lane.records.size() + lane.records_more > named) {
      list += fill_in(info_msg::lane_more_records,
                      number(lane.records.size() + lane.records_more - named));
    }
    std::fprintf(out_, info_msg::lane_records, list.c_str());
  }
  if (lane.not_erased_behind > 0) {
    std::fprintf(out_, info_msg::lane_behind,
                 counted(info_msg::bytes_not_ff, lane.not_erased_behind).c_str(),
                 number(lane.first_behind));
  }
  if (lane.cause) {
    const brenlo::lane which_chip =
        &lane == &lanes.upper ? brenlo::lane::upper : brenlo::lane::lower;
    std::fprintf(out_, info_msg::lane_cause,
                 cause_text(*lane.cause, lanes, lane, which_chip).c_str());
  }
}

}  // namespace brenlo::info
