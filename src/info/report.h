#pragma once
// What a walk finds, as brenlo-info says it: the listing line by line, or
// the JSON document as the walk goes; the fault and warning lines; the
// summary. It is also the walk's listener for --against and --extract.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "info/against.h"
#include "info/extractor.h"
#include "info/info_run.h"
#include "info/input_file.h"
#include "info/record_walk.h"

namespace brenlo::info {

// Members in the order the manual page gives them.
using json = nlohmann::ordered_json;

// The bytes each lane of the image takes on its chip.
inline std::uint64_t lane_bytes_of(const walk_totals& totals) {
  return (totals.image_bytes + 1) / 2;
}

class report : public walk_listener {
 public:
  report(const info_options& options, std::FILE* out) : options_(options), out_(out) {}

  std::unique_ptr<against_check> against;
  std::unique_ptr<extractor> extract;

  // The listing's title, or the JSON document's head.
  void begin();
  void record_started(const record_info& record) override;
  void record_body(const record_info& record, const unsigned char* bytes,
                   std::size_t count) override;
  void record_ended(const record_info& record) override;
  void fault(std::uint64_t offset, const std::string& what) override;
  void warning(std::uint64_t offset, const std::string& what) override;
  // The summary, or the rest of the JSON document.
  void end(const walk_totals& totals, const std::vector<const input_file*>& inputs);

  bool found_faults() const { return !faults_.empty(); }

 private:
  const info_options& options_;
  std::FILE* out_;
  std::uint64_t records_ = 0;
  json faults_ = json::array();
  json warnings_ = json::array();
};

}  // namespace brenlo::info
