#include "diagnosis/lane_diagnosis.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>

#include "brenlo/byte_lanes.h"
#include "walk/erased.h"
#include "walk/fill_in.h"
#include "walk/input_file.h"

namespace brenlo::info {

namespace {

constexpr std::size_t block_size = read_block_size;
constexpr std::uint64_t high_bits = 0x8080808080808080;

std::uint64_t load(const unsigned char* p) {
  std::uint64_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The bits of x that are 1, without the library call that std::popcount
// becomes where the processor's instruction cannot be assumed.
unsigned ones_in(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<unsigned>((x * 0x0101010101010101) >> 56);
}

// The high bit of every byte of x that is not 0.
std::uint64_t nonzero_bytes(std::uint64_t x) {
  return (((x & ~high_bits) + ~high_bits) | x) & high_bits;
}

// What one pass over a lane read back gathers, within the extent.
struct lane_pass {
  std::uint64_t differing = 0, cleared = 0, set = 0;
  std::uint64_t first = no_offset, last = no_offset;  // lane offsets
  unsigned char read_at_first = 0;
  std::uint64_t xor_any = 0;                   // every bit that differs somewhere
  std::uint64_t read_and = ~std::uint64_t{0};  // bits read 1 everywhere
  std::uint64_t read_or = 0;                   // bits read 1 somewhere
  bool holds_other = true;                     // it reads the other lane of the image

  // Performance-critical: every byte of a differing lane passes here, eight
  // at a time.
  void add(const unsigned char* expected, const unsigned char* other, const unsigned char* read,
           std::size_t count, std::uint64_t at) {
    std::size_t i = 0;
    std::size_t last_word = count;  // where the last word that differs begins
    for (; i + 8 <= count; i += 8) {
      const std::uint64_t p = load(expected + i), q = load(other + i), r = load(read + i);
      const std::uint64_t x = p ^ r;
      read_and &= r;
      read_or |= r;
      holds_other = holds_other && r == q;
      if (x == 0) continue;
      // One high bit a differing byte, summed by a multiply; the bits that
      // differ are cleared where the image has 1, set where it has 0.
      differing += ((nonzero_bytes(x) >> 7) * 0x0101010101010101) >> 56;
      const unsigned flipped = ones_in(x);
      const unsigned cleared_here = ones_in(p & x);
      cleared += cleared_here;
      set += flipped - cleared_here;
      xor_any |= x;
      last_word = i;
      if (first == no_offset) {
        // Loaded in the host's order: the byte is found by its address.
        std::size_t j = 0;
        while (expected[i + j] == read[i + j]) ++j;
        first = at + i + j;
        read_at_first = read[i + j];
      }
    }
    if (last_word != count) {
      std::size_t j = 7;
      while (expected[last_word + j] == read[last_word + j]) --j;
      last = at + last_word + j;
    }
    for (; i < count; ++i) {
      const unsigned p = expected[i], r = read[i];
      read_and &= ~std::uint64_t{0xFF} | r;
      read_or |= r;
      holds_other = holds_other && r == other[i];
      if (p == r) continue;
      ++differing;
      cleared += ones_in(p & ~r & 0xFFu);
      set += ones_in(~p & r & 0xFFu);
      xor_any |= p ^ r;
      if (first == no_offset) {
        first = at + i;
        read_at_first = read[i];
      }
      last = at + i;
    }
  }

  // The eight byte lanes of a word folded into one byte.
  static unsigned fold_or(std::uint64_t v) {
    v |= v >> 32;
    v |= v >> 16;
    v |= v >> 8;
    return static_cast<unsigned>(v & 0xFF);
  }
  static unsigned fold_and(std::uint64_t v) {
    v &= v >> 32;
    v &= v >> 16;
    v &= v >> 8;
    return static_cast<unsigned>(v & 0xFF);
  }
};

// The image's lane at k with bit n of k forced to stuck; past the extent
// the chip reads erased.
unsigned char forced(const lane_bytes& lane, std::uint64_t k, unsigned n, unsigned stuck) {
  const std::uint64_t bit = std::uint64_t{1} << n;
  const std::uint64_t at = stuck != 0 ? k | bit : k & ~bit;
  return at < lane.size() ? lane[at] : erased_byte;
}

// Whether the lane file reads, over the extent, the image's lane with
// address line n stuck.
bool reads_with_line_stuck(const input_file& source, const lane_bytes& lane, unsigned n,
                           unsigned stuck) {
  const std::unique_ptr<input_file> again = source.again();
  input_file& file = *again;
  if (!file.open()) return false;
  std::vector<unsigned char> block(block_size);
  std::uint64_t k = 0;
  while (k < lane.size()) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), lane.size() - k));
    const std::size_t got = file.read(block.data(), want);
    for (std::size_t i = 0; i < got; ++i) {
      if (block[i] != forced(lane, k + i, n, stuck)) return false;
    }
    if (got < want) return false;
    k += got;
  }
  return true;
}

struct lane_input {
  const input_file& source;    // the lane read back, read again from its start
  const lane_bytes& expected;  // the image's lane this one should hold
  const lane_bytes& other;     // the image's other lane
  lane which;
};

// A record's name, read off the image's lanes: up to its NUL.
std::string name_at(const image_lanes& image, std::uint64_t offset) {
  std::string name;
  for (std::uint64_t o = offset; o < offset + record_name_size; ++o) {
    const lane_bytes& lane = lane_of_offset(o) == lane::upper ? image.even : image.odd;
    const std::uint64_t k = lane_offset(o);
    if (k >= lane.size() || lane[static_cast<std::size_t>(k)] == 0) break;
    name += static_cast<char>(lane[static_cast<std::size_t>(k)]);
  }
  return name;
}

// The records a pass hits, in record order: each one's differing bytes are
// summed while the pass is inside it, and go to the report as it leaves.
class hit_tally {
 public:
  hit_tally(const record_index& records, const image_lanes& image, lane_report& report)
      : records_(records), image_(image), report_(report) {}
  void add(std::size_t record, std::uint64_t bytes) {
    if (bytes == 0) return;
    if (record != record_) flush();
    record_ = record;
    bytes_ += bytes;
  }
  void flush() {
    if (bytes_ == 0) return;
    const std::uint64_t offset = records_.offset(record_);
    if (report_.records.size() < records_kept) {
      report_.records.push_back({name_at(image_, offset), offset, bytes_});
    } else {
      ++report_.records_more;
    }
    bytes_ = 0;
  }

 private:
  const record_index& records_;
  const image_lanes& image_;
  lane_report& report_;
  std::size_t record_ = 0;
  std::uint64_t bytes_ = 0;
};

// One pass over the lane read back: the counts, the records hit, what lies
// behind the extent. false when the file cannot be read.
bool measure(const lane_input& in, const image_lanes& image, const record_index& records,
             lane_report& report, lane_pass& pass) {
  const std::unique_ptr<input_file> again = in.source.again();
  input_file& file = *again;
  if (!file.open()) return false;
  const std::uint64_t length = in.expected.size();
  hit_tally hits(records, image, report);
  std::vector<unsigned char> block(block_size);
  std::uint64_t k = 0;
  std::size_t r = 0;
  while (k < length) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), length - k));
    const std::size_t got = file.read(block.data(), want);
    // In pieces that end where records end, so each difference is counted
    // for its record: a record's lane bytes are those of its image offsets
    // halved (records begin and end at even offsets).
    std::size_t at = 0;
    while (at < got) {
      while (r + 1 < records.size() && lane_offset(records.end(r)) <= k + at) ++r;
      const std::uint64_t record_end = records.empty() ? length : lane_offset(records.end(r));
      const auto piece = static_cast<std::size_t>(
          std::min<std::uint64_t>(got - at, std::max<std::uint64_t>(record_end - (k + at), 1)));
      const std::uint64_t before = pass.differing;
      pass.add(in.expected.data() + k + at, in.other.data() + k + at, block.data() + at, piece,
               k + at);
      if (!records.empty()) hits.add(r, pass.differing - before);
      at += piece;
    }
    k += got;
    if (got < want) break;
  }
  if (file.failed()) return false;
  if (k < length) {
    // What the file lacks differs from the image, whatever it would read.
    report.missing_bytes = length - k;
    pass.differing += length - k;
    pass.holds_other = false;
    if (pass.first == no_offset) pass.first = k;
    pass.last = length - 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::uint64_t begin = lane_offset(records.offset(i));
      const std::uint64_t end = lane_offset(records.end(i));
      if (end > k) hits.add(i, end - std::max(begin, k));
    }
  }
  // Behind the extent the chip must be erased.
  std::uint64_t behind = length;
  for (;;) {
    const std::size_t got = file.read(block.data(), block.size());
    for (std::size_t i = 0; i < got; ++i) {
      if (block[i] == erased_byte) continue;
      if (report.not_erased_behind == 0)
        report.first_behind = image_offset_of(in.which, behind + i);
      ++report.not_erased_behind;
    }
    behind += got;
    if (got < block.size()) break;
  }
  if (file.failed()) return false;
  // What a stream read past the bytes it kept was tallied as it went.
  if (in.source.dropped_not_erased() > 0) {
    if (report.not_erased_behind == 0)
      report.first_behind = image_offset_of(in.which, in.source.first_dropped_not_erased());
    report.not_erased_behind += in.source.dropped_not_erased();
  }

  report.differing_bytes = pass.differing;
  report.bits_cleared = pass.cleared;
  report.bits_set = pass.set;
  if (pass.first != no_offset) {
    report.first = image_offset_of(in.which, pass.first);
    report.last = image_offset_of(in.which, pass.last);
  }
  hits.flush();
  return true;
}

// The first cause after the swap (which takes both lanes) that explains
// every difference of the lane.
lane_cause cause_of(const lane_input& in, const lane_report& report, const lane_pass& pass) {
  const std::uint64_t length = in.expected.size();
  if (report.missing_bytes > 0) return {cause_kind::unexplained};
  if (lane_pass::fold_and(pass.read_and) == erased_byte) return {cause_kind::blank};
  // An address line n matters where 2^n lies inside the extent; the first
  // difference sifts the candidates before a whole lane is read for one.
  constexpr unsigned offset_bits = std::numeric_limits<std::uint64_t>::digits;
  for (unsigned n = 0; n < offset_bits && (std::uint64_t{1} << n) < length; ++n) {
    for (const unsigned stuck : {0u, 1u}) {
      if (forced(in.expected, pass.first, n, stuck) != pass.read_at_first) continue;
      if (reads_with_line_stuck(in.source, in.expected, n, stuck)) {
        return {cause_kind::address_line, n, stuck};
      }
    }
  }
  const unsigned differing_bits = lane_pass::fold_or(pass.xor_any);
  if (std::popcount(differing_bits) == 1) {
    const auto b = static_cast<unsigned>(std::countr_zero(differing_bits));
    if ((lane_pass::fold_and(pass.read_and) & differing_bits) != 0) {
      return {cause_kind::data_line, b, 1};
    }
    if ((lane_pass::fold_or(pass.read_or) & differing_bits) == 0) {
      return {cause_kind::data_line, b, 0};
    }
  }
  if (pass.set == 0) return {cause_kind::bits_cleared};
  if (pass.cleared == 0) return {cause_kind::bits_set};
  return {cause_kind::unexplained};
}

}  // namespace

std::string diagnose_lanes(const image_lanes& image, const record_index& records,
                           const input_file& upper, const input_file& lower, lanes_report& report) {
  const lane_input inputs[] = {{upper, image.even, image.odd, lane::upper},
                               {lower, image.odd, image.even, lane::lower}};
  lane_report* reports[] = {&report.upper, &report.lower};
  lane_pass passes[2];
  for (int i = 0; i < 2; ++i) {
    *reports[i] = sound_lane(inputs[i].source.path());
    if (!measure(inputs[i], image, records, *reports[i], passes[i])) return inputs[i].source.path();
  }
  // Swapped chips prove something only where the image's lanes differ;
  // then each lane differs from its own.
  const bool swapped = passes[0].holds_other && passes[1].holds_other &&
                       report.upper.differing_bytes > 0 && report.lower.differing_bytes > 0;
  for (int i = 0; i < 2; ++i) {
    if (reports[i]->differing_bytes == 0) continue;
    reports[i]->cause =
        swapped ? lane_cause{cause_kind::swapped} : cause_of(inputs[i], *reports[i], passes[i]);
  }
  return {};
}

}  // namespace brenlo::info
