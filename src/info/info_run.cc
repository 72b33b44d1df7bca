#include "info/info_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "brenlo/record_header.h"
#include "info/against.h"
#include "info/extractor.h"
#include "info/format.h"
#include "info/info_messages.h"
#include "info/input_file.h"
#include "info/lane_merge.h"
#include "info/record_walk.h"
#include "names/path_names.h"

namespace brenlo::info {

namespace {

// Members in the order the manual page gives them.
using json = nlohmann::ordered_json;

// Big enough for few system calls, small enough for the memory bound.
constexpr std::size_t block_size = 65536;

// The record's time as local time in ISO 8601, "-" for none.
std::string local_time(std::uint32_t field) {
  if (field == no_time) return "-";
  const std::time_t t = static_cast<std::int32_t>(field);
  std::tm local{};
  std::tm utc{};
  if (const std::tm* l = std::localtime(&t)) local = *l;
  if (const std::tm* u = std::gmtime(&t)) utc = *u;
  // The zone's offset: the local calendar time read as if it were UTC.
  long offset = (local.tm_hour - utc.tm_hour) * 3600L + (local.tm_min - utc.tm_min) * 60L;
  const int day = (local.tm_year - utc.tm_year) * 1000 + (local.tm_yday - utc.tm_yday);
  if (day > 0) offset += 86400;
  if (day < 0) offset -= 86400;
  const char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min, local.tm_sec, sign, offset / 3600, offset / 60 % 60);
  return text;
}

// Name bytes as Latin-1, for JSON's UTF-8.
std::string latin1_to_utf8(const char* name) {
  std::string out;
  for (const char* p = name; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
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

// What the walk finds, as the listing (or JSON) says it, and what else
// listens: --against and --extract.
class report : public walk_listener {
 public:
  report(const info_options& options, std::FILE* out) : options_(options), out_(out) {}

  std::unique_ptr<against_check> against;
  std::unique_ptr<extractor> extract;
  json faults = json::array();
  json warnings = json::array();

  void begin() {
    if (options_.json) {
      std::fprintf(out_, info_msg::json_head, number(options_.start_address));
    } else if (!options_.quiet) {
      std::fprintf(out_, info_msg::listing_title, "offset", "address", "time", "size", "name");
    }
  }

  void record_started(const record_info& record) override {
    if (against) against->record_started(record);
    if (extract) extract->record_started(record, *this);
  }

  void record_body(const record_info&, const unsigned char* bytes, std::size_t count) override {
    if (against) against->record_body(bytes, count);
    if (extract) extract->record_body(bytes, count);
  }

  void record_ended(const record_info& record) override {
    if (extract) extract->record_ended(record);
    if (against) against->record_ended(record, *this);
    if (options_.json) {
      json r = {{"offset", record.offset},
                {"address", record.address},
                {"name", latin1_to_utf8(record.name)},
                {"time", record.time == no_time
                             ? json(nullptr)
                             : json(static_cast<std::int32_t>(record.time))},
                {"size", record.size},
                {"kind", record.is_program ? "program" : "file"}};
      if (record.is_program) {
        const program_info& p = record.program;
        r["text"] = segment(p.text_base, p.text_length);
        r["data"] = segment(p.data_base, p.data_length);
        r["bss"] = segment(p.bss_base, p.bss_length);
      }
      std::fprintf(out_, info_msg::json_record, records_ == 0 ? "" : ", ", r.dump().c_str());
    } else if (!options_.quiet) {
      std::fprintf(out_, info_msg::listing_line, number(record.offset), number(record.address),
                   local_time(record.time).c_str(), number(record.size), record.name);
      if (record.is_program) {
        const program_info& p = record.program;
        std::fprintf(out_, info_msg::listing_program, number(p.text_base), number(p.text_length),
                     number(p.data_base), number(p.data_length), number(p.bss_base), number(p.bss_length));
      }
      std::fputc('\n', out_);
    }
    ++records_;
  }

  void fault(std::uint64_t offset, const std::string& what) override {
    faults.push_back({{"offset", offset}, {"what", what}});
    if (!options_.json) std::fprintf(out_, info_msg::fault_line, number(offset), what.c_str());
  }

  void warning(std::uint64_t offset, const std::string& what) override {
    warnings.push_back({{"offset", offset}, {"what", what}});
    if (!options_.json && !options_.quiet) {
      std::fprintf(out_, info_msg::warning_line, number(offset), what.c_str());
    }
  }

 private:
  const info_options& options_;
  std::FILE* out_;
  std::uint64_t records_ = 0;
};

enum class role { image, upper, lower };

// By the extension behind the last dot, in any case.
role role_of(const std::string& path) {
  const char* name = base_name(path.c_str());
  const char* dot = std::strrchr(name, '.');
  const char* extension = dot == nullptr ? "" : dot + 1;
  if (equal_ignoring_case(extension, "UPR")) return role::upper;
  if (equal_ignoring_case(extension, "LWR")) return role::lower;
  return role::image;
}

std::uint64_t first_not_erased(const unsigned char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] != 0xFF) return i;
  }
  return count;
}

}  // namespace

int run_info(const info_options& options, std::FILE* out, std::FILE* err) {
  std::unique_ptr<input_file> image, upper, lower;
  for (const std::string& path : options.inputs) {
    std::unique_ptr<input_file>* slot = &image;
    if (role_of(path) == role::upper) slot = &upper;
    if (role_of(path) == role::lower) slot = &lower;
    if (*slot != nullptr) {
      std::fprintf(err, "%s", info_msg::bad_inputs);
      return status_trouble;
    }
    *slot = std::make_unique<input_file>(path);
  }
  if ((upper == nullptr) != (lower == nullptr) || (image == nullptr && upper == nullptr)) {
    std::fprintf(err, "%s", info_msg::bad_inputs);
    return status_trouble;
  }
  for (const auto* file : {&image, &upper, &lower}) {
    if (*file != nullptr && !(*file)->is_open()) {
      std::fprintf(err, info_msg::cannot_read, (*file)->path().c_str());
      return status_trouble;
    }
  }

  report found(options, out);
  if (!options.against.empty()) {
    found.against = std::make_unique<against_check>();
    std::string unreadable;
    if (!found.against->open(options.against, unreadable)) {
      std::fprintf(err, info_msg::cannot_read, unreadable.c_str());
      return status_trouble;
    }
  }
  if (!options.extract_folder.empty()) {
    found.extract = std::make_unique<extractor>(options.extract_folder, options.force);
  }
  found.begin();

  // The walk reads the image, or else the lanes merged; given all three,
  // the merged lanes are compared with the image as both go by.
  std::unique_ptr<lane_merge> lanes;
  if (upper != nullptr) lanes = std::make_unique<lane_merge>(*upper, *lower);
  record_walk walk(options.start_address, found);
  std::vector<unsigned char> block(block_size);
  std::vector<unsigned char> merged(image != nullptr && lanes != nullptr ? block_size : 0);
  std::uint64_t at = 0;
  bool lanes_compared = false;  // a difference is said once
  std::uint64_t merged_length = 0;
  for (;;) {
    const std::size_t got = image != nullptr ? image->read(block.data(), block_size)
                                             : lanes->read(block.data(), block_size);
    if (image != nullptr && lanes != nullptr) {
      // Lanes come in pairs: an image of odd length has one lane byte more.
      const std::size_t merged_got = lanes->read(merged.data(), got + (got & 1u));
      merged_length += merged_got;
      const std::size_t both = std::min(got, merged_got);
      if (!lanes_compared) {
        // memcmp runs at memory speed; the offset is sought only on a difference.
        const auto same =
            std::memcmp(block.data(), merged.data(), both) == 0
                ? both
                : static_cast<std::size_t>(
                      std::mismatch(block.begin(),
                                    block.begin() + static_cast<std::ptrdiff_t>(both),
                                    merged.begin())
                          .first -
                      block.begin());
        if (same < both) {
          found.fault(at + same, info_msg::lanes_differ);
          lanes_compared = true;
        } else if (merged_got < got) {
          found.fault(at + merged_got, info_msg::lanes_short);
          lanes_compared = true;
        } else if (merged_got > got && merged[got] != 0xFF) {
          found.fault(at + got, info_msg::lanes_behind_image);
          lanes_compared = true;
        }
      }
    }
    walk.feed(block.data(), got);
    at += got;
    if (got < block_size) break;
  }
  walk.finish();
  if (image != nullptr && lanes != nullptr) {
    // Behind the image, the lanes must be erased.
    for (;;) {
      const std::size_t got = lanes->read(merged.data(), block_size);
      const std::uint64_t other = first_not_erased(merged.data(), got);
      if (other < got && !lanes_compared) {
        found.fault(merged_length + other, info_msg::lanes_behind_image);
        lanes_compared = true;
      }
      merged_length += got;
      if (got < block_size) break;
    }
  }
  if (lanes != nullptr && lanes->longer_lane_not_erased()) {
    found.fault(lanes->not_erased_offset(),
                format(info_msg::lane_lengths, lanes->longer_lane().c_str(),
                       lanes->shorter_lane().c_str()));
  }
  // What was not read yet counts for the sums; a failed read is said
  // after the summary, which shows what could be read.
  const input_file* unreadable = nullptr;
  for (const auto* file : {&image, &upper, &lower}) {
    if (*file == nullptr) continue;
    (*file)->read_to_end();
    if ((*file)->failed() && unreadable == nullptr) unreadable = file->get();
  }

  const walk_totals& totals = walk.totals();
  if (found.against) found.against->finish(totals.image_bytes, found);
  if (found.extract) found.extract->finish();
  const std::uint64_t lane_bytes = (totals.image_bytes + 1) / 2;
  if (options.chip_size && lane_bytes > *options.chip_size) {
    found.fault(2 * *options.chip_size,
                format(info_msg::chip_too_small, number(lane_bytes), number(*options.chip_size)));
  }

  const std::uint32_t end = options.start_address + static_cast<std::uint32_t>(totals.image_bytes);
  if (options.json) {
    json rest = {{"end", end},
                 {"image_bytes", totals.image_bytes},
                 {"erased_tail", totals.erased_tail},
                 {"inputs", json::array()},
                 {"faults", found.faults},
                 {"warnings", found.warnings}};
    for (const auto* file : {&image, &upper, &lower}) {
      if (*file == nullptr) continue;
      const input_sums& s = (*file)->sums();
      rest["inputs"].push_back(
          {{"file", (*file)->path()}, {"bytes", s.bytes}, {"sum16", s.sum16}, {"crc32", s.crc32}});
    }
    if (options.chip_size) {
      const std::uint64_t size = *options.chip_size;
      rest["chip"] = {{"size", size},
                      {"used", lane_bytes},
                      {"free", lane_bytes > size ? 0 : size - lane_bytes}};
    }
    std::fprintf(out, info_msg::json_rest, rest.dump().substr(1).c_str());
  } else if (!options.quiet) {
    std::fprintf(out, info_msg::summary_records, number(totals.records));
    std::fprintf(out, info_msg::summary_bytes, number(totals.image_bytes));
    std::fprintf(out, info_msg::summary_end, number(end));
    std::fprintf(out, info_msg::summary_tail, number(totals.erased_tail));
    if (options.chip_size) {
      const std::uint64_t size = *options.chip_size;
      std::fprintf(out, info_msg::summary_chip, number(size), number(lane_bytes),
                   number(lane_bytes > size ? 0 : size - lane_bytes));
    }
    for (const auto* file : {&image, &upper, &lower}) {
      if (*file == nullptr) continue;
      const input_sums& s = (*file)->sums();
      std::fprintf(out, info_msg::summary_input, (*file)->path().c_str(), number(s.bytes), s.sum16,
                   number(s.crc32));
    }
  }
  if (unreadable != nullptr) {
    std::fprintf(err, info_msg::cannot_read, unreadable->path().c_str());
    return status_trouble;
  }
  if (found.extract && !found.extract->failed_path().empty()) {
    std::fprintf(err, info_msg::cannot_write, found.extract->failed_path().c_str());
    return status_trouble;
  }
  return found.faults.empty() ? status_sound : status_faults;
}

}  // namespace brenlo::info
