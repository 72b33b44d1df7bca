#pragma once
// One pass over a lane read back against the lane of the image it should
// hold: the counts, the first and last differences, the records hit, what
// lies behind the extent. The causes (diagnosis/lane_causes.h) are told
// from what it gathers.

#include <cstdint>

#include "brenlo/byte_lanes.h"
#include "diagnosis/image_lanes.h"
#include "diagnosis/lane_report.h"
#include "walk/erased.h"
#include "walk/input_file.h"
#include "walk/record_list.h"

namespace brenlo::info {

// What one pass over a lane read back gathers, within the extent.
struct lane_pass {
  std::uint64_t differing = 0, cleared = 0, set = 0;
  std::uint64_t first = no_offset, last = no_offset;  // lane offsets
  unsigned char read_at_first = 0, read_at_last = 0;
  // The last word read that is not all FF, and where it begins: the last
  // byte that is not erased lies in it.
  std::uint64_t not_erased_word = ~std::uint64_t{0};
  std::uint64_t not_erased_at = no_offset;
  std::uint64_t read_and = ~std::uint64_t{0};  // bits read 1 everywhere
  bool holds_other = true;                     // it reads the other lane of the image
  // Behind the extent: the bytes the file holds there, the first that is
  // not FF, and whether every byte from it on has its value.
  std::uint64_t behind_bytes = 0;
  unsigned char behind_value = erased_byte;
  bool behind_uniform = true;
  // What reads erased besides FF: a programmer's fill (--fill), as a read
  // that stopped leaves it.
  unsigned char fill = erased_byte;

  // Whether the eight bytes read all read erased.
  bool word_erased(std::uint64_t r, const unsigned char* read) const {
    if (r == ~std::uint64_t{0}) return true;
    if (fill == erased_byte) return false;
    for (std::size_t j = 0; j < 8; ++j) {
      if (!reads_erased(read[j], fill)) return false;
    }
    return true;
  }

  // A byte read behind the extent.
  void note_behind(unsigned char v) {
    ++behind_bytes;
    if (behind_value == erased_byte) {
      behind_value = v;
    } else if (v != behind_value) {
      behind_uniform = false;
    }
  }

  // Performance-critical: every byte of a differing lane passes here, eight
  // at a time.
  void add(const unsigned char* expected, const unsigned char* other, const unsigned char* read,
           std::size_t count, std::uint64_t at);

  // The lane offset of the last byte read that is not FF; none when all are.
  std::uint64_t last_not_erased() const;
};

struct lane_input {
  const input_file& source;    // the lane read back
  const lane_bytes& expected;  // the image's lane this one should hold
  const lane_bytes& other;     // the image's other lane
  lane which;
};

// One pass over the lane read back: the counts, the records hit, what lies
// behind the extent.
void measure(const lane_input& in, const image_lanes& image, const record_list& records,
             unsigned char fill, lane_report& report, lane_pass& pass);

// The lane file against source over the extent, for the counts and the
// first and last differences only. false when it is shorter.
bool measure_against(const lane_input& in, const lane_bytes& source, lane_pass& pass);

}  // namespace brenlo::info
