#pragma once
// The listing as text: a line per record, the fault and warning lines as
// they come, the summary. With quiet, only the fault lines. The records and
// the summary are laid out in text_printer.cc, the lanes in text_lanes.cc,
// --where's answers in text_where.cc, the releases in text_releases.cc; the
// sentences of a cause, a place and a release are their descriptions'
// (report/facts.h), which the JSON lays out too.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "checks/test_pattern.h"
#include "report/printer.h"

namespace brenlo::info {

class text_printer {
 public:
  text_printer(std::FILE* out, bool quiet) : out_(out), quiet_(quiet) {}

  // Each record at its address, each fault and warning before the record
  // it belongs to, then those of no record, then the summary.
  void print(const listing& printed);

 private:
  void begin(const summary& facts);
  void record(const record_info& record, std::uint32_t address);
  void fault(std::uint64_t offset, const std::string& what);
  void warning(std::uint64_t offset, const std::string& what);
  void finish(const summary& facts);
  void print_summary(const summary& facts);
  // The image's lines of the summary, where an image was made.
  void print_image_lines(const summary& facts);
  // Each place the address falls in, on a line of its own, behind indent
  // (found holds its places and names), then the instructions around it.
  void print_where(const where_answer& answer, const where_answers& found,
                   const disassembly* instructions, const summary& facts, const char* indent = "");
  // The instructions around an address, its own marked.
  void print_instructions(const disassembly& found, std::uint32_t address, const char* indent);
  // A text of --where-in again, each line followed by the answers of the
  // addresses on it, indented.
  void print_where_in(where_in_answers& where_in, std::size_t text, const summary& facts);
  // Why a lane differs, when it does: the counts, the records hit, the
  // cause on a line of its own.
  void print_lane(const lanes_report& lanes, const lane_report& lane, const char* which);
  // Which image each chip holds, and each image's chip sums.
  void print_releases(const releases_report& releases);
  // An input's line of the summary: its size and sums, and what its text
  // of records said.
  void print_input(const input_summary& input);

  std::FILE* out_;
  bool quiet_;
};

// Text from an image (names, and fault texts that hold them) as a terminal
// may be sent it: control bytes as \xNN, every other byte as it is.
std::string shown(std::string_view text);
// A lane's cause as the text says it (the file's name first, as -q prints
// it); empty where it has none.
std::string cause_line(const lanes_report& lanes, lane which);
// The sentence of the cause of a lane that has one (describe_cause).
std::string cause_sentence(const lanes_report& lanes, lane which);

// The record's time as local time in ISO 8601, "-" for none.
std::string local_time(std::uint32_t field);

// Each file --make-pattern wrote, a line each.
void print_pattern_text(std::FILE* out, const std::vector<written_file>& files);

}  // namespace brenlo::info
