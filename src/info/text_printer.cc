/*
 * Lays out the record listing and its summary as text. begin writes the column titles, record
 * writes one line per record, with a program's text, data and bss bases and lengths on the same
 * line, and finish writes the summary, the input sums and each lane that differs. Fault lines
 * always print. Quiet drops the titles, the records, the warnings and the summary. local_time
 * gives the record time in local time with the zone offset.
 */
#include "info/text_printer.h"

#include <ctime>

#include "info/format.h"
#include "info/info_messages.h"

namespace brenlo::info {

std::string local_time(std::uint32_t field) {
  // no_time marks a record with no time, which prints as the no-time text.
  if (field == no_time) return info_msg::no_time;
  // The field is read as a signed 32-bit count of seconds, so values with the top bit set come
  // before 1970.
  const std::time_t t = static_cast<std::int32_t>(field);
  std::tm local{};
  std::tm utc{};
  if (const std::tm* l = std::localtime(&t)) local = *l;
  if (const std::tm* u = std::gmtime(&t)) utc = *u;
  // The zone's offset: the local calendar time read as if it were UTC.
  long offset = (local.tm_hour - utc.tm_hour) * 3600L + (local.tm_min - utc.tm_min) * 60L;
  // The year difference outweighs any day difference, so crossing a new year counts as one day. At
  // UTC 23:30 on 31 December in a zone one hour ahead, the hours give -82800 and day is 1000 - 364
  // > 0, so 86400 is added and the offset is +01:00.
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

void text_printer::begin(std::uint32_t) {
  if (!quiet_) {
    std::fprintf(out_, info_msg::listing_title, "offset (hex)", "address (hex)", "time",
                 "size (dec)", "name");
  }
}

void text_printer::record(const record_info& record, std::uint32_t address) {
  if (quiet_) return;
  std::fprintf(out_, info_msg::listing_line, number(record.offset), number(address),
               local_time(record.time).c_str(), number(record.size), record.name);
  if (record.is_program) {
    const program_info& p = record.program;
    std::fprintf(out_, info_msg::listing_program, number(p.text_base), number(p.text_length),
                 number(p.data_base), number(p.data_length), number(p.bss_base),
                 number(p.bss_length));
  }
  std::fputc('\n', out_);
}

// Faults print even when quiet, which is how quiet keeps only the fault lines.
void text_printer::fault(std::uint64_t offset, const std::string& what) {
  std::fprintf(out_, info_msg::fault_line, number(offset), what.c_str());
}

void text_printer::warning(std::uint64_t offset, const std::string& what) {
  if (!quiet_) std::fprintf(out_, info_msg::warning_line, number(offset), what.c_str());
}

void text_printer::finish(const summary& facts) {
  if (quiet_) return;
  std::fprintf(out_, info_msg::summary_records, number(facts.records));
  std::fprintf(out_, info_msg::summary_bytes, number(facts.image_bytes));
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
  }
  std::fprintf(out_, info_msg::summary_end, number(facts.end));
  std::fprintf(out_, info_msg::summary_tail, number(facts.erased_tail));
  if (facts.chip) {
    const chip_fit& c = *facts.chip;
    // Too many bytes for the chip gives the over line with the excess; otherwise the line shows
    // the free bytes.
    if (c.too_many > 0) {
      std::fprintf(out_, info_msg::summary_chip_over, number(c.size), number(c.used),
                   number(c.too_many));
    } else {
      std::fprintf(out_, info_msg::summary_chip, number(c.size), number(c.used), number(c.free));
    }
  }
  for (const input_summary& input : facts.inputs) {
    std::fprintf(out_, info_msg::summary_input, input.path.c_str(), number(input.sums.bytes),
                 input.sums.sum16, number(input.sums.crc32));
  }
  if (facts.lanes) {
    print_lane(*facts.lanes, facts.lanes->upper, info_msg::lane_even);
    print_lane(*facts.lanes, facts.lanes->lower, info_msg::lane_odd);
  }
}

void text_printer::print_lane(const lanes_report& lanes, const lane_report& lane,
                              const char* which) {
  // A lane that agrees in full prints nothing. One that differs only by missing bytes or bytes
  // behind it gets the agrees head.
  if (!lane.differs()) return;
  if (lane.differing_bytes > 0) {
    std::fprintf(out_, info_msg::lane_head, lane.file.c_str(), number(lane.differing_bytes), which,
                 number(lane.first), number(lane.last), number(lane.bits_cleared),
                 number(lane.bits_set));
  } else {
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
      list += format(info_msg::lane_record, i == 0 ? "" : ", ", lane.records[i].name.c_str(),
                     number(lane.records[i].bytes));
    }
    if (lane.records.size() > named) {
      list += format(info_msg::lane_more_records, number(lane.records.size() - named));
    }
    std::fprintf(out_, info_msg::lane_records, list.c_str());
  }
  if (lane.not_erased_behind > 0) {
    std::fprintf(out_, info_msg::lane_behind, number(lane.not_erased_behind),
                 number(lane.first_behind));
  }
  // The cause line comes after the counts and records it explains.
  if (lane.cause) {
    std::fprintf(out_, info_msg::lane_cause, cause_text(*lane.cause, lanes, lane).c_str());
  }
}

}  // namespace brenlo::info
