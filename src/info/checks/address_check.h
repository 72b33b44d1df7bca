#pragma once
// Where the image lies on the device. The first record's address is given
// (-a), or else read off the converted programs: a program's text base lies
// 68 bytes behind its record's address (record_text_offset), so
//
//   start = text base - 68 - the record's image offset
//
// The start is the one most programs put it at (on a tie, the first
// program's), and every program that puts it elsewhere is a fault: one
// damaged text base blames itself, not the healthy programs behind it. An
// image file's headers are scanned for it before the walk. With no
// program, the start is the default, 206000, and the summary says that it
// was assumed. The image's headers are scanned for it before the walk
// (header_scan.h), so that it is known when the first record ends.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "walk/fault_sink.h"
#include "walk/header_scan.h"
#include "walk/image_start.h"
#include "walk/record_info.h"
#include "walk/walk_listener.h"

namespace brenlo::info {

enum class start_source { given, program, assumed };

class address_check : public walk_listener, public image_start {
 public:
  address_check(std::optional<std::uint32_t> given, fault_sink& faults);

  // What a scan of the headers found before the walk: the start of the
  // first program, or that there is none (assumed).
  // Unless an address was given.
  void expect(const header_scan& scan);

  void record_ended(const record_info& record) override;
  // No more records: records that reach past the 68000's address space are
  // warned of, once.
  void finish();

  bool known() const override { return source_.has_value(); }
  std::uint32_t start() const override { return start_; }
  start_source source() const { return source_.value_or(start_source::assumed); }
  // The program whose text base gave the start.
  const std::string& program() const { return program_; }
  // The text base of the first converted program, whatever gave the start.
  const std::optional<std::uint32_t>& first_text() const { return first_text_; }

 private:
  // A program that puts the start elsewhere than start_.
  struct program_start {
    std::uint64_t offset;
    std::uint32_t text_base, start;
  };

  void check_reach(std::uint64_t offset, std::uint64_t end);
  void check_program(const program_start& p);

  fault_sink& faults_;
  std::uint32_t start_;
  std::optional<start_source> source_;
  std::string program_;
  std::uint64_t programs_ = 0, agreeing_ = 0;  // as the scan counted them
  std::optional<std::uint32_t> first_text_;
  std::uint64_t first_past_ = 0;
  std::uint64_t records_past_ = 0;
};

}  // namespace brenlo::info
