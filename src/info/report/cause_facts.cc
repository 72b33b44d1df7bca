/*
 * Turns one lane's diagnosed cause into named facts and a sentence through a fact_printer.
 * describe_cause writes the cause kind and the chip the file holds. kind_facts then adds the facts
 * particular to that kind and returns its sentence; after that, describe_cause appends the
 * burn-over fact and, where it applies, a clause naming the other chip's bytes. The helpers build
 * the pieces: sizes as they appear on a part, CPU line names, and probe wording that names a pin
 * only when --chip identifies the part.
 */
#include "report/facts.h"

#include <string>
#include <vector>

#include "brenlo/path_names.h"
#include "checks/check_messages.h"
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
  // Picks the largest unit that divides exactly: 131072 gives 128 KiB, 3145728 gives 3 MiB, and
  // 1536 stays in bytes because 1536 % 1024 is 512.
  if (bytes >= kib * kib && bytes % (kib * kib) == 0) {
    return fill_in(info_msg::size_mib, number(bytes / (kib * kib)));
  }
  if (bytes >= kib && bytes % kib == 0) return fill_in(info_msg::size_kib, number(bytes / kib));
  return fill_in(info_msg::size_bytes, number(bytes));
}

std::string cpu_name(const probed_line& line) {
  return fill_in(
      line.kind == chip_line::address ? info_msg::cpu_address_line : info_msg::cpu_data_line,
      line.cpu);
}

// How the text says a line is probed: the pin of the part where --chip
// names one, and the CPU's line behind it.
std::string probe_words(const lanes_report& lanes, const probed_line& line) {
  const std::string cpu = cpu_name(line);
  // A pin is named only where the line has one. The part name comes from the chip size held in the
  // lanes report.
  if (line.pin) {
    return fill_in(info_msg::probe_pin, *line.pin, part_of_size(lanes.chip_bytes).c_str(),
                   cpu.c_str());
  }
  return fill_in(info_msg::probe_cpu, cpu.c_str());
}

// A line named: its pin (none without a part) and the CPU's line.
void probed(fact_printer& out, const char* pin, const char* cpu, const probed_line& line) {
  if (line.pin) {
    out.number(pin, *line.pin);
  } else {
    out.none(pin);
  }
  out.text(cpu, cpu_name(line));
}

// The lines named, as a list; then their pins and the CPU's lines, as two.
void line_list(fact_printer& out, const std::vector<probed_line>& named) {
  out.begin_list("lines");
  for (const probed_line& line : named) out.number(nullptr, line.line);
  out.end();
}
// The pins and cpu_lines lists follow the same order as lines, so the k-th entry of each list
// describes the same line. A line without a pin gets a none entry so that the lists stay the same
// length.
void pins_and_cpu_lines(fact_printer& out, const std::vector<probed_line>& named) {
  out.begin_list("pins");
  for (const probed_line& line : named) {
    if (line.pin) {
      out.number(nullptr, *line.pin);
    } else {
      out.none(nullptr);
    }
  }
  out.end();
  out.begin_list("cpu_lines");
  for (const probed_line& line : named) out.text(nullptr, cpu_name(line));
  out.end();
}

// Cells that read 1 where the image has 0: where the image burns over the
// chip, the words say so.
std::string burn_again(const lane_cause& cause, std::string words) {
  // A burn_over value that is unknown adds nothing, just as false does.
  if (cause.burn_over.value_or(false)) words += info_msg::cause_burn_again;
  return words;
}

// The kind's facts, and its sentence without the chip the file holds.
std::string kind_facts(const lanes_report& lanes, const lane_report& report,
                       const lane_cause& cause, fact_printer& out) {
  const std::vector<probed_line>& named = cause.named;
  const char* file = report.file.c_str();
  // The address, data, pair, short and inverted kinds index named directly, so they rely on it
  // holding one entry, or two for the paired kinds.
  const auto at = [&lanes, &named](std::size_t k) { return probe_words(lanes, named[k]); };
  const unsigned i = cause.lines[0], j = cause.lines[1];
  switch (cause.kind) {
    case cause_kind::swapped:
      return fill_in(info_msg::cause_swapped, lanes.upper.file.c_str(), lanes.lower.file.c_str());
    case cause_kind::blank:
      return fill_in(info_msg::cause_blank, file);
    case cause_kind::address_line:
    case cause_kind::data_line:
      out.number("line", cause.line);
      out.number("stuck", cause.stuck);
      probed(out, "pin", "cpu_line", named[0]);
      return fill_in(cause.kind == cause_kind::address_line ? info_msg::cause_address_line
                                                            : info_msg::cause_data_line,
                     cause.line, file, at(0).c_str(), cause.stuck);
    case cause_kind::bits_cleared:
      return info_msg::cause_bits_cleared;
    case cause_kind::bits_set:
      return burn_again(cause, info_msg::cause_bits_set);
    case cause_kind::charge_loss: {
      out.number("bits", cause.bits);
      out.truth("flipping", cause.flipping);
      const std::string bits = counted<info_msg::programmed_bits_read_1>(cause.bits);
      // Both charge-loss sentences pass through burn_again, so either one can gain the burn-again
      // clause.
      return burn_again(cause, cause.flipping
                                   ? fill_in(info_msg::cause_charge_flipping, bits.c_str())
                                   : fill_in(info_msg::cause_charge_loss, bits.c_str()));
    }
    case cause_kind::burned_over: {
      out.begin_list("over");
      std::string over;
      for (const std::string& release : cause.over) {
        out.text(nullptr, release);
        // Release names are joined with over_between, which goes between names and never before
        // the first.
        over += (over.empty() ? "" : info_msg::over_between) + release;
      }
      out.end();
      return fill_in(info_msg::cause_burned_over, over.c_str());
    }
    case cause_kind::programmer_blocks: {
      out.number("block", cause.block);
      out.text("at", entry_of(block_place_entries, cause.at).json);
      out.number("blocks", cause.blocks);
      const std::string blocks = counted<info_msg::n_blocks>(cause.blocks);
      // Only every_other adds the byte. An at value outside these three cases breaks out to the
      // unexplained sentence.
      switch (cause.at) {
        case block_place::start:
          return fill_in(info_msg::cause_block_start, cause.block, blocks.c_str());
        case block_place::end:
          return fill_in(info_msg::cause_block_end, cause.block, blocks.c_str());
        case block_place::every_other:
          out.number("byte", cause.byte);
          return fill_in(info_msg::cause_block_every_other, cause.block, cause.byte,
                         blocks.c_str());
      }
      break;
    }
    case cause_kind::one_value:
      out.number("byte", cause.byte);
      return fill_in(info_msg::cause_one_value, file, cause.byte);
    case cause_kind::same_chip:
      // When the chip the file holds is unknown, the sentence names both lane files instead of
      // chips.
      if (!cause.holds_known) {
        return fill_in(info_msg::cause_same_chip_alone, lanes.upper.file.c_str(),
                       lanes.lower.file.c_str());
      }
      return fill_in(info_msg::cause_same_chip, chip_name(cause.holds), file,
                     chip_name(other_lane(cause.holds)));
    case cause_kind::interrupted:
      out.number("from", cause.from);
      // The image offset is given together with the chip and the offset within that chip that
      // lane_of_offset and lane_offset map it to.
      return fill_in(info_msg::cause_interrupted, number(cause.from),
                     chip_name(lane_of_offset(cause.from)), number(lane_offset(cause.from)));
    case cause_kind::short_read:
      out.number("bytes", cause.bytes);
      out.number("expected", cause.expected);
      return fill_in(info_msg::cause_short, file, number(cause.bytes), number(cause.expected));
    case cause_kind::mirrored: {
      out.number("chip_size", cause.chip_size);
      std::string part = part_of_size(cause.chip_size);
      // When the size matches no known part, a wording built from size_text stands in for the part
      // name.
      if (part.empty()) {
        part = fill_in(info_msg::cause_mirrored_chip, size_text(cause.chip_size).c_str());
      }
      return fill_in(info_msg::cause_mirrored, size_text(cause.chip_size).c_str(), part.c_str());
    }
    case cause_kind::fill:
      out.number("byte", cause.byte);
      return fill_in(info_msg::cause_fill, cause.byte, cause.byte, cause.byte);
    case cause_kind::address_lines_swapped:
    case cause_kind::data_lines_swapped:
      line_list(out, named);
      pins_and_cpu_lines(out, named);
      return fill_in(cause.kind == cause_kind::address_lines_swapped
                         ? info_msg::cause_address_lines_swapped
                         : info_msg::cause_data_lines_swapped,
                     i, at(0).c_str(), j, at(1).c_str());
    case cause_kind::address_lines_shorted:
      line_list(out, named);
      // A nonzero stuck value says the shorted lines read as OR; zero says AND.
      out.text("tied", cause.stuck != 0 ? "or" : "and");
      pins_and_cpu_lines(out, named);
      return fill_in(info_msg::cause_address_lines_shorted, i, at(0).c_str(), j, at(1).c_str(),
                     cause.stuck != 0 ? info_msg::cause_or : info_msg::cause_and);
    case cause_kind::data_address_short:
      out.number("data_line", i);
      out.number("address_line", j);
      out.number("reads", cause.stuck);
      // named[0] is the data line and named[1] is the address line, matching i and j.
      probed(out, "data_pin", "data_cpu_line", named[0]);
      probed(out, "address_pin", "address_cpu_line", named[1]);
      return fill_in(info_msg::cause_data_address_short, i, at(0).c_str(), j, at(1).c_str(),
                     cause.stuck, j, cause.stuck);
    case cause_kind::whole_image: {
      const bool upper = cause.holds == lane::upper;
      return fill_in(info_msg::cause_whole_image, file,
                     upper ? info_msg::lane_even : info_msg::lane_odd,
                     upper ? upper_lane_extension : lower_lane_extension);
    }
    case cause_kind::inverted: {
      line_list(out, named);
      pins_and_cpu_lines(out, named);
      // A mask of FF means all eight data lines are inverted, which gets the short sentence.
      // Otherwise each named line is listed with its probe words, for example D3 then D5, and the
      // sentence is singular or plural to match.
      if (cause.mask == 0xFF) return fill_in(info_msg::cause_inverted, file);
      std::string lines;
      for (std::size_t k = 0; k < named.size(); ++k) {
        lines += (lines.empty() ? "D" : ", D") + std::to_string(named[k].line) + at(k);
      }
      const std::string said = fill_in(
          named.size() == 1 ? info_msg::cause_line_inverted : info_msg::cause_lines_inverted,
          lines.c_str());
      return fill_in(info_msg::cause_inverted_lines, said.c_str(), file);
    }
    case cause_kind::shifted: {
      out.signed_number("by", cause.shift);
      // The facts keep the signed shift, while the sentence uses its magnitude and picks the
      // wording by sign: a shift of -2 prints 2 with the shifted-down wording.
      const std::uint64_t by = cause.shift < 0 ? static_cast<std::uint64_t>(-cause.shift)
                                               : static_cast<std::uint64_t>(cause.shift);
      return fill_in(cause.shift < 0 ? info_msg::cause_shifted_down : info_msg::cause_shifted_up,
                     file, number(by), number(by), number(by));
    }
    case cause_kind::other_lane:
      return fill_in(info_msg::cause_other_lane, file,
                     cause.holds == lane::upper ? info_msg::lane_even : info_msg::lane_odd,
                     chip_name(cause.holds));
    case cause_kind::unexplained:
      break;
  }
  // This sentence is reached by unexplained and by a block place outside the known three. It falls
  // back to the lane's byte and bit counts.
  return fill_in(info_msg::cause_unexplained,
                 counted<info_msg::bytes_differ>(report.differing_bytes).c_str(),
                 counted<info_msg::bits_read_0>(report.bits_cleared).c_str(),
                 counted<info_msg::read_1>(report.bits_set).c_str());
}

}  // namespace

void describe_cause(const lanes_report& lanes, lane which, fact_printer& out) {
  const lane_report& report = which == lane::upper ? lanes.upper : lanes.lower;
  // The report must hold a cause, because it is dereferenced without a check.
  const lane_cause& cause = *report.cause;
  out.text("kind", entry_of(cause_entries, cause.kind).json);
  if (cause.holds_known) {
    out.text("holds", chip_name(cause.holds));
  } else {
    out.none("holds");
  }
  std::string words = kind_facts(lanes, report, cause, out);
  // Known only where the read shows what the cells hold.
  if (cause.burn_over) out.truth("burn_over", *cause.burn_over);
  // Where the file holds the other chip's bytes (and it is not swapped or
  // read twice, which say so), that too.
  if (cause.holds_known && cause.holds != which && cause.kind != cause_kind::swapped &&
      cause.kind != cause_kind::same_chip && cause.kind != cause_kind::other_lane) {
    words += fill_in(info_msg::cause_holds, report.file.c_str(), chip_name(cause.holds));
  }
  // kind_facts runs whether or not words are wanted, because it also writes the facts; only the
  // sentence is dropped.
  if (out.wants_words()) out.words(std::move(words));
}

}  // namespace brenlo::info
