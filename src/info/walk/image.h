#pragma once
// The image brenlo-info reads, walked once: its bytes (the image file's,
// or the two lanes merged), its records, and where it lies on the device.
// Every check and answer is a function of it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "walk/record_walk.h"

namespace brenlo::info {

enum class start_source { given, program, assumed };

// Where the first record lies on the device, and what said so.
struct image_start {
  std::uint32_t address = 0;
  start_source from = start_source::assumed;
  std::string program;         // the first program that puts it there
  std::uint64_t programs = 0;  // the converted programs
  std::uint64_t agreeing = 0;  // those that put the start there
  // The text base of the first converted program, whatever gave the start.
  std::optional<std::uint32_t> first_text;

  std::uint32_t address_of(std::uint64_t offset) const {
    return address + static_cast<std::uint32_t>(offset);
  }
};

struct image {
  std::span<const unsigned char> bytes;
  walked_records walked;
  image_start start;

  const record_list& records() const { return walked.records; }
  const walk_totals& totals() const { return walked.totals; }
  // A record's body, its pad byte left out.
  std::span<const unsigned char> body(const record_info& record) const {
    return bytes.subspan(record.offset + record_header_size, record.size);
  }
};

}  // namespace brenlo::info
