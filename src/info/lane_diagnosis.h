#pragma once
// Why two chips read back do not verify. Given the image and both lanes,
// every byte of each lane within the image's extent is compared with the
// image's even (upper) or odd (lower) bytes:
//
//   image   b0 b1 b2 b3 ...      extent: the records, 2L bytes
//   upper   b0    b2    ...      lane offset k holds image offset 2k
//   lower      b1    b3 ...      lane offset k holds image offset 2k + 1
//
// and behind the extent every byte must be erased (FF). A cause is named
// only where it explains every differing byte of the lane, tried in this
// order: swapped chips, a blank chip, a stuck address line, a stuck data
// line, only bits cleared, only bits set; otherwise it is unexplained and
// the counts tell the rest.
//
// The diagnosis runs only when the lanes differ. It holds the image's two
// lanes (the image's size) and reads each lane read back once, and again
// for each address line that could explain it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "info/record_walk.h"

namespace brenlo::info {

enum class cause_kind {
  swapped,
  blank,
  address_line,
  data_line,
  bits_cleared,
  bits_set,
  unexplained
};

struct lane_cause {
  cause_kind kind = cause_kind::unexplained;
  unsigned line = 0;   // address line A{n} or data line D{n}
  unsigned stuck = 0;  // the value it is stuck at
};

struct record_hit {
  std::string name;
  std::uint64_t offset = 0;  // the record's image offset
  std::uint64_t bytes = 0;   // its differing bytes in this lane
};

inline constexpr std::uint64_t no_offset = ~std::uint64_t{0};

struct lane_report {
  std::string file;
  std::uint64_t differing_bytes = 0;  // within the extent, missing bytes included
  std::uint64_t missing_bytes = 0;    // the file ends before the extent does
  std::uint64_t first = no_offset;    // image offsets of the first and last difference
  std::uint64_t last = no_offset;
  std::uint64_t bits_cleared = 0;  // read 0 where the image has 1
  std::uint64_t bits_set = 0;      // read 1 where the image has 0
  std::vector<record_hit> records;
  std::uint64_t not_erased_behind = 0;  // bytes behind the extent that are not FF
  std::uint64_t first_behind = no_offset;
  std::optional<lane_cause> cause;  // none where the lane agrees

  bool differs() const { return differing_bytes > 0 || not_erased_behind > 0; }
};

struct lanes_report {
  lane_report upper, lower;
};

// The walk's records, kept for what needs them after the walk (the
// diagnosis, the address lookup).
class record_index : public walk_listener {
 public:
  void record_ended(const record_info& record) override { records_.push_back(record); }
  const std::vector<record_info>& records() const { return records_; }

 private:
  std::vector<record_info> records_;
};

// A lane's bytes, made without zeroing them (the image's size, written
// whole before it is read).
class lane_bytes {
 public:
  void make(std::size_t size) {
    bytes_ = std::make_unique_for_overwrite<unsigned char[]>(size);
    size_ = size;
  }
  std::size_t size() const { return size_; }
  unsigned char* data() { return bytes_.get(); }
  const unsigned char* data() const { return bytes_.get(); }
  unsigned char operator[](std::size_t at) const { return bytes_[at]; }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  std::size_t size_ = 0;
};

// The image's extent split into its even and odd bytes.
struct image_lanes {
  lane_bytes even, odd;
};

// Keeps the image's bytes as they go by the walk, split into its lanes:
// for an image that cannot be read a second time (standard input).
class image_keeper : public walk_listener {
 public:
  void image_bytes(std::uint64_t offset, const unsigned char* bytes, std::size_t count) override;
  // The lanes of the extent, the rest dropped.
  image_lanes take(std::uint64_t extent);

 private:
  std::vector<unsigned char> even_, odd_;
};

// Reads the image's extent from its file again; false when it cannot.
bool read_image_lanes(const std::string& path, std::uint64_t extent, image_lanes& lanes);

// The diagnosis of both lanes. The lane file that could not be read again,
// if any (then its report rests on nothing); else empty.
std::string diagnose_lanes(const image_lanes& image, const std::vector<record_info>& records,
                           const std::string& upper, const std::string& lower,
                           lanes_report& report);

// A lane that agrees: the counts all 0, no cause.
inline lane_report sound_lane(const std::string& file) {
  lane_report lane;
  lane.file = file;
  return lane;
}

// The cause as the text says it.
std::string cause_text(const lane_cause& cause, const lanes_report& lanes, const lane_report& lane);

}  // namespace brenlo::info
