/*
 * Prints a --diff result as text lines or as a JSON document written piece by piece. Both paths
 * take faults from each_fault and records from compare_records, so text and JSON show the same
 * entries. The text gives faults, then records, then one line per chip, upper before lower. JSON
 * writes the chips in its head, streams the records, then same_bytes and the faults, closing with
 * diff_json_end.
 */
#include "report/diff_printer.h"

#include <nlohmann/json.hpp>

#include <string>

#include "brenlo/record_header.h"
#include "report/enum_tables.h"
#include "report/finding_words.h"
#include "report/json_printer.h"
#include "report/report_messages.h"
#include "report/text_printer.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

using json = nlohmann::json;

std::string parts_text(const record_diff& d) {
  std::string text;
  for (const std::string& part : d.parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

bool holds_bytes(record_field field) {
  return field == record_field::name || field == record_field::name_rest;
}

// One value of a field as the text says it.
std::string value_text(record_field field, const std::string& bytes, std::uint32_t value) {
  switch (field) {
    case record_field::name:
    case record_field::name_rest:
      return shown(bytes);
    case record_field::time:
      // A time equal to time_unknown gets the no-time words rather than a converted local time.
      return value == time_unknown ? info_msg::diff_no_time : local_time(value);
    case record_field::size:
      return fill_in(info_msg::diff_size_value, number(value));
    case record_field::pad:
      break;
  }
  // pad, and any value outside the enum, leave the switch and are shown as the pad value cast to
  // unsigned; field_text below uses the same shape so every path returns.
  return fill_in(info_msg::diff_pad_value, static_cast<unsigned>(value));
}

// A field's change in words, its pattern named at its case so that the
// compiler checks it.
std::string field_text(record_field field, const std::string& was, const std::string& is) {
  switch (field) {
    case record_field::name:
      return fill_in(info_msg::diff_field_name, was.c_str(), is.c_str());
    case record_field::name_rest:
      return fill_in(info_msg::diff_field_name_rest, was.c_str(), is.c_str());
    case record_field::time:
      return fill_in(info_msg::diff_field_time, was.c_str(), is.c_str());
    case record_field::size:
      return fill_in(info_msg::diff_field_size, was.c_str(), is.c_str());
    case record_field::pad:
      break;
  }
  return fill_in(info_msg::diff_field_pad, was.c_str(), is.c_str());
}

std::string fields_text(const record_diff& d) {
  std::string text;
  for (const field_change& f : d.fields) {
    // The first change is opened with diff_fields_begin and each later one with
    // diff_fields_between; a record with no field changes adds nothing to its line.
    text += text.empty() ? info_msg::diff_fields_begin : info_msg::diff_fields_between;
    text += field_text(f.field, value_text(f.field, f.old_bytes, f.old_value),
                       value_text(f.field, f.new_bytes, f.new_value));
  }
  return text;
}

json value_json(record_field field, const std::string& bytes, std::uint32_t value) {
  if (holds_bytes(field)) return json_text(bytes);
  if (field == record_field::time) {
    // An unknown time becomes null; a known one is written as a signed 32-bit number, so values of
    // 0x80000000 and above come out negative.
    return value == time_unknown ? json(nullptr) : json(static_cast<std::int32_t>(value));
  }
  return value;
}

json fields_json(const record_diff& d) {
  json fields = json::array();
  for (const field_change& f : d.fields) {
    fields.push_back({{"field", entry_of(field_entries, f.field).json},
                      {"old", value_json(f.field, f.old_bytes, f.old_value)},
                      {"new", value_json(f.field, f.new_bytes, f.new_value)}});
  }
  return fields;
}

json side_json(const std::optional<record_side>& side) {
  // A side the record lacks becomes null rather than an object.
  if (!side) return nullptr;
  return {{"offset", side->offset}, {"address", side->address}, {"size", side->size}};
}

// Each fault of the two images' walks, named by its image, in the order
// printed.
template <typename Say>
void each_fault(const release_diff& diff, Say say) {
  for (const diff_side& side : diff.sides) {
    // Each side's findings are worded against that side's own records and cut, so names and
    // offsets refer to the image they came from.
    const finding_source from{side.walked.records, side.walked.cut, side.found};
    side.found.each_in_order([&](const finding& f) {
      if (!f.fault()) return;
      say(side.name + ": " +
          fill_in("%llx: %s", number(f.offset()), finding_words(f, from).c_str()));
    });
  }
}

}  // namespace

void print_diff_text(std::FILE* out, const release_diff& diff, bool quiet) {
  each_fault(diff, [out](const std::string& fault) {
    std::fprintf(out, info_msg::diff_fault, shown(fault).c_str());
  });
  compare_records(diff, [out, quiet](const record_diff& d) {
    const std::string name = shown(d.name);
    switch (d.change) {
      case record_change::added:
        // Added records read only new_side and removed ones only old_side, so each must be set for
        // its kind of change.
        std::fprintf(out, info_msg::diff_added, name.c_str(), number(d.new_side->address),
                     number(d.new_side->offset),
                     counted<info_msg::n_bytes>(d.new_side->size).c_str());
        break;
      case record_change::removed:
        std::fprintf(out, info_msg::diff_removed, name.c_str(), number(d.old_side->address));
        break;
      case record_change::changed:
        // A changed record's line is built in pieces: the head, the field changes, an optional
        // moved note, then diff_line_end to close it. first is printed as 0 when it holds no
        // value.
        std::fprintf(out, info_msg::diff_changed, name.c_str(),
                     counted<info_msg::bytes_differ>(d.differing_bytes).c_str(),
                     number(d.first.value_or(0)), parts_text(d).c_str());
        std::fputs(fields_text(d).c_str(), out);
        if (d.moved) {
          std::fprintf(out, info_msg::diff_moved_too, number(d.old_side->address),
                       number(d.new_side->address));
        }
        std::fputs(info_msg::diff_line_end, out);
        break;
      case record_change::unchanged:
        if (d.moved) {
          std::fprintf(out, info_msg::diff_moved, name.c_str(), number(d.old_side->address),
                       number(d.new_side->address));
        } else if (!quiet) {
          std::fprintf(out, info_msg::diff_unchanged, name.c_str());
        }
        break;
    }
  });
  for (const lane which : {lane::upper, lane::lower}) {
    const chip_diff& chip = diff.chips[parity_of(which)];
    if (chip.burn_over) {
      std::fprintf(out, info_msg::diff_chip_burns, chip_name(which),
                   counted<info_msg::bytes_differ>(chip.differing_bytes).c_str());
    } else {
      // This branch dereferences first_not_burnable, so a chip_diff that is not burn_over must
      // carry it.
      std::fprintf(out, info_msg::diff_chip_erase, chip_name(which),
                   counted<info_msg::bytes_differ>(chip.differing_bytes).c_str(), chip_name(which),
                   number(*chip.first_not_burnable));
    }
  }
}

void print_diff_json(std::FILE* out, const release_diff& diff) {
  // nlohmann::json keeps object keys sorted, so each chip's and each record's members come out in
  // alphabetical order, not in the order written.
  json chips;
  for (const lane which : {lane::upper, lane::lower}) {
    const chip_diff& chip = diff.chips[parity_of(which)];
    chips[chip_name(which)] = {
        {"differing_bytes", chip.differing_bytes},
        {"burn_over", chip.burn_over},
        {"first_not_burnable",
         chip.first_not_burnable ? json(*chip.first_not_burnable) : json(nullptr)}};
  }
  // The records and faults written as they are made: a million of them in
  // one document would take a hundred times the memory of the images.
  std::fprintf(out, info_msg::diff_json_head, chips.dump().c_str());
  // between is captured by reference, so after the first entry every later call of the lambda puts
  // a comma before its entry.
  const char* between = "";
  compare_records(diff, [out, &between](const record_diff& d) {
    const json record = {{"name", json_text(d.name)},
                         {"change", entry_of(record_change_entries, d.change).json},
                         {"moved", d.moved},
                         {"old", side_json(d.old_side)},
                         {"new", side_json(d.new_side)},
                         {"differing_bytes", d.differing_bytes},
                         {"first", d.first ? json(*d.first) : json(nullptr)},
                         {"parts", d.parts},
                         {"fields", fields_json(d)}};
    std::fprintf(out, info_msg::json_entry, between, record.dump().c_str());
    between = ",";
  });
  std::fprintf(out, info_msg::diff_json_faults, diff.same_bytes ? "true" : "false");
  // Reset so the fault list, a separate JSON array, starts without a leading comma.
  between = "";
  each_fault(diff, [out, &between](const std::string& fault) {
    // Each fault goes through json_text and is dumped as a JSON string, so it arrives quoted and
    // escaped.
    std::fprintf(out, info_msg::json_entry, between, json(json_text(fault)).dump().c_str());
    between = ",";
  });
  std::fputs(info_msg::diff_json_end, out);
}

}  // namespace brenlo::info
