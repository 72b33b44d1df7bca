/*
 * Prints a run as plain text to out_: a title, then one line per record (offset, address, local
 * time, size, name, program fields), then fault and warning lines that give the image offset with
 * its chip and lane offset, and then the summary. print drives the order: begin, the records
 * interleaved with the findings, then finish. quiet_ drops the title, records, warnings and
 * summary lines, and keeps faults, cause lines, releases and the where, where-in and stack
 * answers. Names and other text from the files go through shown, so control bytes print escaped.
 */
#include "report/text_printer.h"

#include <ctime>

#include "brenlo/byte_lanes.h"
#include "brenlo/hex.h"
#include "brenlo/path_names.h"
#include "checks/chip_size.h"
#include "platform/calendar_time.h"
#include "report/report_messages.h"
#include "report/stack_printer.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

// Escapes control bytes and DEL with append_escaped and passes every other byte, those of 0x80 and
// above included, so UTF-8 names stay readable.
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
  // time_unknown marks a record with no time; it gets the fixed placeholder text.
  if (field == time_unknown) return info_msg::listing_no_time;
  // The field is read as a signed 32-bit count of seconds, so values of 0x80000000 and up give
  // times before 1970.
  const std::time_t t = static_cast<std::int32_t>(field);
  std::tm local{};
  std::tm utc{};
  local_calendar_time(t, local);
  utc_calendar_time(t, utc);
  // The zone's offset: the local calendar time read as if it were UTC.
  long offset = (local.tm_hour - utc.tm_hour) * 3600L + (local.tm_min - utc.tm_min) * 60L;
  // Year times 1000 plus day of year orders dates across a year end, since tm_yday stays below
  // 366. For example, local 01:00 on the next day against UTC 23:00 gives -22 hours, and the day
  // correction turns that into +7200, printed as +02:00.
  const int day = (local.tm_year - utc.tm_year) * 1000 + (local.tm_yday - utc.tm_yday);
  if (day > 0) offset += 86400;
  if (day < 0) offset -= 86400;
  // The sign is taken before the offset is made positive, so hours and minutes print from the
  // absolute value; -5400 prints as -01:30.
  const char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char text[80];
  std::snprintf(text, sizeof text, info_msg::local_time, local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, sign, offset / 3600,
                offset / 60 % 60);
  return text;
}

void text_printer::print(const listing& printed) {
  // Faults print even with quiet_; warning() drops warnings there.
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
      // The address is start plus the record's offset, truncated to 32 bits.
      record(r, printed.start + static_cast<std::uint32_t>(r.offset));
    }
  };
  printed.found.each_in_order([&](const finding& f) {
    records_before(f.record());
    say(f);
  });
  // Prints the records after the last finding, or all of them when there is no finding.
  records_before(printed.records.size());
  finish(printed.facts);
}

void text_printer::begin(const summary& facts) {
  // There is no title with quiet_, or when no image was made (one chip alone given).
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
                 counted<info_msg::n_bytes>(p.lengths.text).c_str(), number(p.bases.data),
                 counted<info_msg::n_bytes>(p.lengths.data).c_str(), number(p.bases.bss),
                 counted<info_msg::n_bytes>(p.lengths.bss).c_str());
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
    // Without quiet_ the whole summary prints, lane blocks and releases included; with quiet_,
    // only the cause lines below stand for the lanes.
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
      // Only the lower lane is skipped, and only when the upper's cause is of such a kind too, so
      // the pair gets one line from the upper lane.
      if (which == lane::lower && both(*report.cause) && facts.lanes->upper.cause &&
          both(*facts.lanes->upper.cause)) {
        continue;
      }
      std::fputs(cause_line(*facts.lanes, which).c_str(), out_);
    }
  }
  // Which release the chips hold is what the bench asks: kept with -q.
  if (quiet_ && facts.releases) print_releases(*facts.releases);
  // The listings found missing, unfit or unused are reported only when --where, --where-in or
  // --stack asked for addresses.
  if (facts.any_where() || facts.stack) {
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
  for (std::size_t k = 0; k < facts.where.answers.size(); ++k) {
    // disassembled is indexed like the answers but may be shorter, or hold none for an address
    // outside a text; in either case null is passed.
    const bool disassembled = k < facts.disassembled.size() && facts.disassembled[k];
    print_where(facts.where.answers[k], facts.where,
                disassembled ? &*facts.disassembled[k] : nullptr, facts);
  }
  if (facts.where_in != nullptr) {
    for (std::size_t i = 0; i < facts.where_in->texts().size(); ++i) {
      print_where_in(*facts.where_in, i, facts);
    }
  }
  if (facts.stack) {
    // The stack's addresses said as --where says them, its instructions
    // as --disassemble shows them.
    const auto place = [&](const where_answer& a, const char* indent) {
      print_where(a, facts.stack->where, nullptr, facts, indent);
    };
    // Each stack instruction is printed alone, as a one-instruction listing at its own address.
    const auto code = [&](const instruction& i, const char* indent) {
      print_instructions({{i}, std::nullopt}, i.address, indent);
    };
    print_stack_text(out_, *facts.stack, {place, code});
  }
}

void text_printer::print_image_lines(const summary& facts) {
  std::fprintf(out_, info_msg::summary_records, number(facts.records));
  std::fprintf(out_, info_msg::summary_bytes, number(facts.image_bytes));
  // Each start_source has its own line; for program and file, the line also names what gave the
  // start.
  switch (facts.start_from) {
    case start_source::given:
      std::fprintf(out_, info_msg::summary_start_given, number(facts.start));
      break;
    case start_source::program:
      std::fprintf(out_, info_msg::summary_start_program, number(facts.start),
                   facts.start_program.c_str());
      break;
    case start_source::assumed:
      std::fprintf(out_, info_msg::summary_start_assumed, number(facts.start));
      break;
    case start_source::file:
      std::fprintf(out_, info_msg::summary_start_file, number(facts.start),
                   facts.start_file.c_str());
      break;
  }
  std::fprintf(out_, info_msg::summary_end, number(facts.end));
  std::fprintf(out_, info_msg::summary_tail, counted<info_msg::n_bytes>(facts.erased_tail).c_str());
  // Without an image to compare with, a note says the contents were not checked.
  if (!facts.contents_verified) std::fputs(info_msg::summary_not_verified, out_);
}

void text_printer::print_summary(const summary& facts) {
  if (facts.image_made) print_image_lines(facts);
  // pattern_chip is printed as its part when part_of_size knows that size, else as a byte count.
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
    // too_many > 0 means the image overflows the chip, so the line gives the excess instead of the
    // free bytes.
    if (c.too_many > 0) {
      std::fprintf(out_, info_msg::summary_chip_over, number(c.size), number(c.used),
                   number(c.too_many));
    } else {
      std::fprintf(out_, info_msg::summary_chip, number(c.size), number(c.used), number(c.free));
    }
    for (const lane which : {lane::upper, lane::lower}) {
      // The sums are stored by parity; one line per chip is printed, upper first.
      const chip_sums& sums = c.sums[parity_of(which)];
      std::fprintf(out_, info_msg::summary_chip_sums, chip_name(which), sums.sum16,
                   static_cast<unsigned long>(sums.sum32), static_cast<unsigned long>(sums.crc32),
                   number(c.size));
    }
  }
  for (const input_summary& input : facts.inputs) print_input(input);
  if (facts.lanes) {
    print_lane(*facts.lanes, facts.lanes->upper, info_msg::lane_even);
    print_lane(*facts.lanes, facts.lanes->lower, info_msg::lane_odd);
  }
  if (facts.releases) print_releases(*facts.releases);
}

void text_printer::print_input(const input_summary& input) {
  const text_facts& text = input.text;
  const std::string bytes = counted<info_msg::n_bytes>(input.sums.bytes);
  // A plain binary file gets the short line; text records, or a mix of formats, get the format,
  // the origin and the text extras below.
  if (text.format == input_format::binary && !text.mixed) {
    std::fprintf(out_, info_msg::summary_input, input.path.c_str(), bytes.c_str(), input.sums.sum16,
                 number(input.sums.crc32));
    return;
  }
  const char* format = text.mixed ? info_msg::summary_reads_mixed : format_name(text.format);
  std::fprintf(out_, info_msg::summary_input_text, input.path.c_str(), format, bytes.c_str(),
               number(text.origin), input.sums.sum16, number(input.sums.crc32));
  if (!text.gaps.empty()) {
    // The first few; a read that skips every erased line has thousands.
    constexpr std::size_t shown_gaps = 8;
    std::string gaps;
    for (std::size_t i = 0; i < text.gaps.size() && i < shown_gaps; ++i) {
      if (i > 0) gaps += info_msg::summary_gap_between;
      gaps += fill_in(info_msg::summary_gap, number(text.gaps[i].first), number(text.gaps[i].last));
    }
    // With 10 gaps, eight print and the tail says 2 more.
    if (text.gaps.size() > shown_gaps) {
      gaps += fill_in(info_msg::summary_gaps_more, number(text.gaps.size() - shown_gaps));
    }
    std::fprintf(out_, info_msg::summary_text_gaps, input.path.c_str(),
                 static_cast<unsigned>(text.gap_fill), gaps.c_str());
  }
  // A segmented start splits its address into the upper 16 bits as segment and the lower 16 as
  // offset; for example, 0x12345678 gives segment 0x1234 and offset 0x5678.
  if (text.start && text.start->segment) {
    std::fprintf(out_, info_msg::summary_text_start_segment, input.path.c_str(),
                 number(text.start->address >> 16), number(text.start->address & 0xFFFF));
  } else if (text.start) {
    std::fprintf(out_, info_msg::summary_text_start, input.path.c_str(),
                 number(text.start->address));
  }
  if (!text.header.empty()) {
    std::fprintf(out_, info_msg::summary_text_header, input.path.c_str(),
                 shown(text.header).c_str());
  }
}

// Prints one line per file the test pattern was written to, with its byte count.
void print_pattern_text(std::FILE* out, const std::vector<written_file>& files) {
  for (const written_file& file : files) {
    std::fprintf(out, info_msg::pattern_written, file.path.c_str(),
                 counted<info_msg::n_bytes>(file.bytes).c_str());
  }
}

}  // namespace brenlo::info
