#pragma once
// The listing as one JSON document (its layout is in man brenlo-info),
// written as the walk goes so that memory does not grow with the image.
// Every string in it comes from bytes by one rule (json_text): names, fault
// texts and paths alike, so the document is always whole and valid UTF-8.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/printer.h"

namespace brenlo::info {

// The bytes read as Latin-1, in UTF-8.
std::string json_text(std::string_view bytes);

class json_printer : public printer {
 public:
  explicit json_printer(std::FILE* out) : out_(out) {}

  void begin(std::uint32_t start) override;
  void record(const record_info& record, std::uint32_t address) override;
  void fault(std::uint64_t offset, const std::string& what) override;
  void warning(std::uint64_t offset, const std::string& what) override;
  void finish(const summary& facts) override;

 private:
  std::FILE* out_;
  std::uint64_t records_ = 0;
  std::vector<std::pair<std::uint64_t, std::string>> faults_;
  std::vector<std::pair<std::uint64_t, std::string>> warnings_;
};

}  // namespace brenlo::info
