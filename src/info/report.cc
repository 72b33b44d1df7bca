/*
 * Prints what the walk finds, either as the text listing or as one JSON document. begin writes the
 * title or the JSON head. Each record_ended first passes the record to the against check and
 * extractor, when they are set, then writes a listing line or a JSON record. Faults and warnings
 * are kept as JSON arrays whatever the format, and end writes either the summary or the rest of
 * the document. With quiet, the only text printed is the fault lines.
 */
#include "info/report.h"

#include <ctime>

#include "info/format.h"
#include "info/info_messages.h"

namespace brenlo::info {

namespace {

// The record's time as local time in ISO 8601, "-" for none.
std::string local_time(std::uint32_t field) {
  // A time of none prints the no_time text in place of a date.
  if (field == no_time) return info_msg::no_time;
  // The stored field is read as signed 32-bit seconds, so a field above 7FFFFFFF comes out as a
  // time before the epoch.
  const std::time_t t = static_cast<std::int32_t>(field);
  std::tm local{};
  std::tm utc{};
  // Where localtime or gmtime fails, that tm stays zeroed.
  if (const std::tm* l = std::localtime(&t)) local = *l;
  if (const std::tm* u = std::gmtime(&t)) utc = *u;
  // The zone's offset: the local calendar time read as if it were UTC.
  long offset = (local.tm_hour - utc.tm_hour) * 3600L + (local.tm_min - utc.tm_min) * 60L;
  // The day difference is only looked at for its sign, so a year change weighs as 1000 days to
  // outrank any yday gap. For example, local 01:30 on yday 5 against UTC 23:30 on yday 4 gives -22
  // h, which is -79200; day > 0 adds 86400, leaving 7200, printed as +02:00.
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

// Name bytes as Latin-1, for JSON's UTF-8.
std::string latin1_to_utf8(const char* name) {
  std::string out;
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // ASCII bytes pass through unchanged; every other byte becomes two UTF-8 bytes. For example,
    // E9 becomes C3 A9: C0|(E9>>6) is C3 and 80|(E9&3F) is A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

json segment(std::uint32_t base, std::uint32_t length) {
  return {{"base", base}, {"length", length}};
}

}  // namespace

// Called before any record, so that the head or title comes first. In quiet text mode nothing is
// printed here.
void report::begin() {
  if (options_.json) {
    std::fprintf(out_, info_msg::json_head, number(options_.start_address));
  } else if (!options_.quiet) {
    std::fprintf(out_, info_msg::listing_title, "offset", "address", "time", "size", "name");
  }
}

void report::record_started(const record_info& record) {
  if (against) against->record_started(record);
  if (extract) extract->record_started(record, *this);
}

void report::record_body(const record_info&, const unsigned char* bytes, std::size_t count) {
  if (against) against->record_body(bytes, count);
  if (extract) extract->record_body(bytes, count);
}

// The extractor and the against check see the record before its line is printed.
void report::record_ended(const record_info& record) {
  if (extract) extract->record_ended(record);
  if (against) against->record_ended(record, *this);
  if (options_.json) {
    json r = {{"offset", record.offset},
              {"address", record.address},
              {"name", latin1_to_utf8(record.name)},
              {"time", record.time == no_time ? json(nullptr)
                                              : json(static_cast<std::int32_t>(record.time))},
              {"size", record.size},
              {"kind", record.is_program ? "program" : "file"}};
    if (record.is_program) {
      const program_info& p = record.program;
      r["text"] = segment(p.text_base, p.text_length);
      r["data"] = segment(p.data_base, p.data_length);
      r["bss"] = segment(p.bss_base, p.bss_length);
    }
    // A comma separator goes before every record but the first, which records_ tells apart.
    std::fprintf(out_, info_msg::json_record, records_ == 0 ? "" : ", ", r.dump().c_str());
  } else if (!options_.quiet) {
    std::fprintf(out_, info_msg::listing_line, number(record.offset), number(record.address),
                 local_time(record.time).c_str(), number(record.size), record.name);
    if (record.is_program) {
      const program_info& p = record.program;
      std::fprintf(out_, info_msg::listing_program, number(p.text_base), number(p.text_length),
                   number(p.data_base), number(p.data_length), number(p.bss_base),
                   number(p.bss_length));
    }
    std::fputc('\n', out_);
  }
  ++records_;
}

// Every fault is kept for the JSON output and for found_faults. Its line is printed in text mode
// even with quiet.
void report::fault(std::uint64_t offset, const std::string& what) {
  faults_.push_back({{"offset", offset}, {"what", what}});
  if (!options_.json) std::fprintf(out_, info_msg::fault_line, number(offset), what.c_str());
}

// Warnings are kept in every mode but printed only in the non-quiet text listing.
void report::warning(std::uint64_t offset, const std::string& what) {
  warnings_.push_back({{"offset", offset}, {"what", what}});
  if (!options_.json && !options_.quiet) {
    std::fprintf(out_, info_msg::warning_line, number(offset), what.c_str());
  }
}

void report::end(const walk_totals& totals, const std::vector<const input_file*>& inputs) {
  // Each chip holds half the image, rounded up; for example, 7 image bytes take 4 bytes per lane.
  const std::uint64_t lane_bytes = lane_bytes_of(totals);
  // The end address is computed in 32 bits, so it wraps if the start plus the image size passes
  // FFFFFFFF.
  const std::uint32_t end = options_.start_address + static_cast<std::uint32_t>(totals.image_bytes);
  if (options_.json) {
    json rest = {{"end", end},
                 {"image_bytes", totals.image_bytes},
                 {"erased_tail", totals.erased_tail},
                 {"inputs", json::array()},
                 {"faults", faults_},
                 {"warnings", warnings_}};
    for (const input_file* file : inputs) {
      const input_sums& s = file->sums();
      rest["inputs"].push_back(
          {{"file", file->path()}, {"bytes", s.bytes}, {"sum16", s.sum16}, {"crc32", s.crc32}});
    }
    if (options_.chip_size) {
      const std::uint64_t size = *options_.chip_size;
      // Free space is clamped to 0 when the lane is larger than the chip, because the unsigned
      // subtraction would otherwise wrap.
      rest["chip"] = {{"size", size},
                      {"used", lane_bytes},
                      {"free", lane_bytes > size ? 0 : size - lane_bytes}};
    }
    // substr(1) drops the dumped object's leading brace, so its members join the document that is
    // already open.
    std::fprintf(out_, info_msg::json_rest, rest.dump().substr(1).c_str());
  } else if (!options_.quiet) {
    std::fprintf(out_, info_msg::summary_records, number(totals.records));
    std::fprintf(out_, info_msg::summary_bytes, number(totals.image_bytes));
    std::fprintf(out_, info_msg::summary_end, number(end));
    std::fprintf(out_, info_msg::summary_tail, number(totals.erased_tail));
    if (options_.chip_size) {
      const std::uint64_t size = *options_.chip_size;
      std::fprintf(out_, info_msg::summary_chip, number(size), number(lane_bytes),
                   number(lane_bytes > size ? 0 : size - lane_bytes));
    }
    for (const input_file* file : inputs) {
      const input_sums& s = file->sums();
      std::fprintf(out_, info_msg::summary_input, file->path().c_str(), number(s.bytes), s.sum16,
                   number(s.crc32));
    }
  }
}

}  // namespace brenlo::info
