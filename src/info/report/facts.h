#pragma once
// The facts both printers show of a lane's cause, of a place --where finds
// and of the release a chip holds, each kind's described once: one call for
// each fact, which a back-end lays out, as llvm-readobj's dumpers call a
// ScopedPrinter. The JSON's back-end (report/json_printer.cc) makes each
// fact a member, by its name, of the object or list it is in; the text's
// keeps the sentence the description fills in with the same facts. So the
// two cannot show different facts, and a kind's facts are named in one
// place.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "brenlo/byte_lanes.h"
#include "checks/releases.h"
#include "diagnosis/lane_report.h"
#include "where/where_answer.h"

namespace brenlo::info {

class fact_printer {
 public:
  fact_printer() = default;
  fact_printer(const fact_printer&) = delete;
  fact_printer& operator=(const fact_printer&) = delete;
  virtual ~fact_printer() = default;

  // A fact by its name (a list's facts have none: nullptr).
  virtual void number(const char* name, std::uint64_t value) = 0;
  virtual void signed_number(const char* name, std::int64_t value) = 0;
  virtual void truth(const char* name, bool value) = 0;
  // Bytes as they are (of an image, a name, a path): the back-end makes
  // them what it can show.
  virtual void text(const char* name, std::string_view value) = 0;
  // A fact the kind has, not there (JSON's null).
  virtual void none(const char* name) = 0;
  // The facts up to the next end(), as one object or one list.
  virtual void begin_object(const char* name) = 0;
  virtual void begin_list(const char* name) = 0;
  virtual void end() = 0;
  // The text's sentence of the facts, asked for only where it is shown.
  virtual bool wants_words() const = 0;
  virtual void words(std::string sentence) = 0;
};

// The text's back-end: the sentence alone.
class sentence_printer final : public fact_printer {
 public:
  void number(const char* /*name*/, std::uint64_t /*value*/) override {}
  void signed_number(const char* /*name*/, std::int64_t /*value*/) override {}
  void truth(const char* /*name*/, bool /*value*/) override {}
  void text(const char* /*name*/, std::string_view /*value*/) override {}
  void none(const char* /*name*/) override {}
  void begin_object(const char* /*name*/) override {}
  void begin_list(const char* /*name*/) override {}
  void end() override {}
  bool wants_words() const override { return true; }
  void words(std::string sentence) override { sentence_ = std::move(sentence); }

  const std::string& sentence() const { return sentence_; }

 private:
  std::string sentence_;
};

// The cause of the lane of lanes that is which (it has one): its kind, the
// chip whose bytes the file holds, its kind's facts; the sentence names the
// file where the cause needs it, not in front (cause_line puts it there).
void describe_cause(const lanes_report& lanes, lane which, fact_printer& out);

// One place the answer's address falls in: the record, the part, where it
// is stored, the symbol; the sentence is the text's line of it.
void describe_place(const where_answer& answer, const place& p, const where_answers& found,
                    fact_printer& out);

// What the chip read as lane chip holds of the releases (a chip given):
// the file, the image and its lane, the match and its counts, the images
// it fits as well. The diagnosis of a chip explained or partly held is the
// lanes' (describe_cause).
void describe_release(const releases_report& releases, lane chip, fact_printer& out);

}  // namespace brenlo::info
