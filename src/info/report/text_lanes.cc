#include "report/text_printer.h"

#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "checks/check_messages.h"
#include "checks/chip_pins.h"
#include "checks/chip_size.h"
#include "report/enum_tables.h"
#include "report/report_messages.h"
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
      return entry_of(cause_entries, cause.kind).words;
    case cause_kind::bits_set:
    case cause_kind::charge_loss: {
      std::string words =
          cause.kind == cause_kind::bits_set
              ? entry_of(cause_entries, cause.kind).words
              : fill_in(
                    cause.flipping ? info_msg::cause_charge_flipping : info_msg::cause_charge_loss,
                    counted(info_msg::programmed_bits_read_1, cause.bits).c_str());
      if (cause.burn_over.value_or(false)) words += info_msg::cause_burn_again;
      return words;
    }
    case cause_kind::burned_over: {
      std::string over;
      for (const std::string& release : cause.over) {
        over += (over.empty() ? "" : info_msg::over_between) + release;
      }
      return fill_in(entry_of(cause_entries, cause.kind).words, over.c_str());
    }
    case cause_kind::programmer_blocks: {
      const std::string blocks = counted(info_msg::n_blocks, cause.blocks);
      const char* words = entry_of(block_place_entries, cause.at).words;
      if (cause.at == block_place::every_other) {
        return fill_in(words, cause.block, cause.byte, blocks.c_str());
      }
      return fill_in(words, cause.block, blocks.c_str());
    }
    case cause_kind::one_value:
      return fill_in(entry_of(cause_entries, cause.kind).words, report.file.c_str(), cause.byte);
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
