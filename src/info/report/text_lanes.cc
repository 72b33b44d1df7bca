/*
 * Turns a lane diagnosis into text. cause_sentence builds the cause's words through a
 * sentence_printer, and cause_line wraps them with the lane's file in the quiet form. print_lane
 * writes the full block for one lane: the differing bytes and bits, the missing bytes, the records
 * hit, the bytes behind the image that are not erased, and the cause.
 */
#include "report/text_printer.h"

#include "brenlo/byte_lanes.h"
#include "report/facts.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

std::string cause_line(const lanes_report& lanes, lane which) {
  const lane_report& report = which == lane::upper ? lanes.upper : lanes.lower;
  // No cause gives an empty string, which callers take as no line to print.
  if (!report.cause) return {};
  return fill_in(info_msg::lane_cause_quiet, report.file.c_str(),
                 cause_sentence(lanes, which).c_str());
}

std::string cause_sentence(const lanes_report& lanes, lane which) {
  sentence_printer words;
  describe_cause(lanes, which, words);
  return words.sentence();
}

void text_printer::print_lane(const lanes_report& lanes, const lane_report& lane,
                              const char* which) {
  // The lanes alone (no image) have a cause and no counts.
  if (!lane.differs() && !lane.cause) return;
  // A lane that differs() with no differing byte gets the agrees line instead of the counts.
  if (lane.differing_bytes > 0) {
    const std::string offsets =
        lane.first == lane.last
            ? fill_in(info_msg::at_offsets[0], number(lane.first))
            : fill_in(info_msg::at_offsets[1], number(lane.first), number(lane.last));
    std::fprintf(out_, info_msg::lane_head, lane.file.c_str(),
                 counted<info_msg::bytes_differ>(lane.differing_bytes).c_str(), which,
                 offsets.c_str(), counted<info_msg::bits_read_0>(lane.bits_cleared).c_str(),
                 counted<info_msg::read_1>(lane.bits_set).c_str());
  } else if (lane.differs()) {
    std::fprintf(out_, info_msg::lane_agrees, lane.file.c_str(), which);
  }
  if (lane.missing_bytes > 0) {
    std::fprintf(out_, info_msg::lane_missing, number(lane.missing_bytes), number(lane.file_end));
  }
  if (!lane.records.empty()) {
    // The first few by name, then how many more.
    constexpr std::size_t named = 5;
    std::string list;
    for (std::size_t i = 0; i < lane.records.size() && i < named; ++i) {
      list += fill_in(info_msg::lane_record, i == 0 ? "" : ", ",
                      shown(lane.records[i].name).c_str(), number(lane.records[i].bytes));
    }
    // records_more counts the records not kept in records, so with 7 kept and 3 more the tail says
    // 5 more.
    if (lane.records.size() + lane.records_more > named) {
      list += fill_in(info_msg::lane_more_records,
                      number(lane.records.size() + lane.records_more - named));
    }
    std::fprintf(out_, info_msg::lane_records, list.c_str());
  }
  if (lane.not_erased_behind > 0) {
    std::fprintf(out_, info_msg::lane_behind,
                 counted<info_msg::bytes_not_ff>(lane.not_erased_behind).c_str(),
                 number(lane.first_behind));
  }
  if (lane.cause) {
    // The chip is told by address, so lane must be lanes.upper or lanes.lower itself; any other
    // reference is taken as the lower chip.
    const brenlo::lane which_chip =
        &lane == &lanes.upper ? brenlo::lane::upper : brenlo::lane::lower;
    std::fprintf(out_, info_msg::lane_cause, cause_sentence(lanes, which_chip).c_str());
  }
}

}  // namespace brenlo::info
