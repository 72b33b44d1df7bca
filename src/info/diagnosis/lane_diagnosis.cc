#include "diagnosis/lane_diagnosis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include "brenlo/byte_lanes.h"
#include "walk/byte_words.h"
#include "walk/erased.h"
#include "walk/fill_in.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"

namespace brenlo::info {

namespace {

constexpr std::size_t block_size = read_block_size;
// The bits of x that are 1, without the library call that std::popcount
// becomes where the processor's instruction cannot be assumed.
unsigned ones_in(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<unsigned>((x * 0x0101010101010101) >> 56);
}

// The eight byte lanes of a word folded into one byte.
unsigned fold_or(std::uint64_t v) {
  v |= v >> 32;
  v |= v >> 16;
  v |= v >> 8;
  return static_cast<unsigned>(v & 0xFF);
}
unsigned fold_and(std::uint64_t v) {
  v &= v >> 32;
  v &= v >> 16;
  v &= v >> 8;
  return static_cast<unsigned>(v & 0xFF);
}

// A word's differing bytes in the bins: at once where the word lies in one
// bin, else byte by byte.
void mark_word(lane_bins& bins, std::uint64_t at, const unsigned char* expected,
               const unsigned char* read, std::uint64_t x) {
  if (bins.mark_within(at, 8, static_cast<unsigned char>(fold_or(x)), nonzero_byte_count(x))) {
    return;
  }
  for (std::size_t j = 0; j < 8; ++j) {
    if (expected[j] != read[j]) {
      bins.mark(at + j, static_cast<unsigned char>(expected[j] ^ read[j]));
    }
  }
}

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
  lane_bins* bins = nullptr;  // where the differences are marked, if anywhere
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
           std::size_t count, std::uint64_t at) {
    std::size_t i = 0;
    std::size_t last_word = count;  // where the last word that differs begins
    for (; i + 8 <= count; i += 8) {
      const std::uint64_t p = load_word(expected + i), q = load_word(other + i),
                          r = load_word(read + i);
      const std::uint64_t x = p ^ r;
      read_and &= r;
      holds_other = holds_other && r == q;
      if (!word_erased(r, read + i)) {
        not_erased_word = r;
        not_erased_at = at + i;
      }
      if (x == 0) continue;
      // One high bit a differing byte, summed by a multiply; the bits that
      // differ are cleared where the image has 1, set where it has 0.
      differing += nonzero_byte_count(x);
      const unsigned flipped = ones_in(x);
      const unsigned cleared_here = ones_in(p & x);
      cleared += cleared_here;
      set += flipped - cleared_here;
      last_word = i;
      if (bins != nullptr) mark_word(*bins, at + i, expected + i, read + i, x);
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
      read_at_last = read[last_word + j];
    }
    for (; i < count; ++i) {
      const unsigned p = expected[i], r = read[i];
      read_and &= ~std::uint64_t{0xFF} | r;
      holds_other = holds_other && r == other[i];
      if (!reads_erased(static_cast<unsigned char>(r), fill)) {
        not_erased_word = ~std::uint64_t{0};
        std::memcpy(&not_erased_word, read + i, 1);
        not_erased_at = at + i;
      }
      if (p == r) continue;
      ++differing;
      cleared += ones_in(p & ~r & 0xFFu);
      set += ones_in(~p & r & 0xFFu);
      if (bins != nullptr) bins->mark(at + i, static_cast<unsigned char>(p ^ r));
      if (first == no_offset) {
        first = at + i;
        read_at_first = read[i];
      }
      last = at + i;
      read_at_last = read[i];
    }
  }

  // The lane offset of the last byte read that is not FF; none when all are.
  std::uint64_t last_not_erased() const {
    if (not_erased_at == no_offset) return no_offset;
    unsigned char word[8];
    std::memcpy(word, &not_erased_word, sizeof word);
    unsigned j = 7;
    while (reads_erased(word[j], fill)) --j;
    return not_erased_at + j;
  }
};

// A wiring fault between the chip and the programmer, as what it makes a
// chip holding source read at each lane offset k.
struct wiring {
  cause_kind kind;
  unsigned a = 0, b = 0;  // the lines: A{a} stuck; A{a}, A{b}; D{a}, D{b}; D{a}, A{b}
  unsigned stuck = 0;     // the value stuck at; the AND (0) or OR (1) of tied lines

  static std::uint64_t bit(std::uint64_t v, unsigned n) { return (v >> n) & 1u; }
  static std::uint64_t with_bit(std::uint64_t v, unsigned n, std::uint64_t to) {
    return (v & ~(std::uint64_t{1} << n)) | (to << n);
  }

  unsigned char read(const lane_bytes& source, std::uint64_t k) const {
    // Where an address fault sends the read; past the extent the chip
    // reads erased.
    std::uint64_t at = k;
    switch (kind) {
      case cause_kind::address_line:
        at = with_bit(k, a, stuck);
        break;
      case cause_kind::address_lines_swapped:
        at = with_bit(with_bit(k, a, bit(k, b)), b, bit(k, a));
        break;
      case cause_kind::address_lines_shorted: {
        const std::uint64_t both = stuck != 0 ? bit(k, a) | bit(k, b) : bit(k, a) & bit(k, b);
        at = with_bit(with_bit(k, a, both), b, both);
        break;
      }
      default:
        break;
    }
    const unsigned v = at < source.size() ? source[static_cast<std::size_t>(at)] : erased_byte;
    switch (kind) {
      case cause_kind::data_line:
        return static_cast<unsigned char>(with_bit(v, a, stuck));
      case cause_kind::data_lines_swapped:
        return static_cast<unsigned char>(with_bit(with_bit(v, a, bit(v, b)), b, bit(v, a)));
      case cause_kind::data_address_short:
        return static_cast<unsigned char>(bit(k, b) == stuck ? with_bit(v, a, stuck) : v);
      default:
        return static_cast<unsigned char>(v);
    }
  }
};

// The wiring faults a lane of length bytes can show, most specific first:
// an address line stuck, a data line stuck, two address lines crossed or
// tied, two data lines crossed,
// a data line tied to an address line. The address lines are those that
// select a byte of the extent, and one more (a line crossed with it reads
// the erased part of the chip).
std::vector<wiring> wirings_for(std::uint64_t length) {
  unsigned lines = 0;
  while (lines < 63 && (std::uint64_t{1} << lines) < length) ++lines;
  std::vector<wiring> all;
  for (unsigned n = 0; n < lines; ++n) {
    for (const unsigned stuck : {0u, 1u}) all.push_back({cause_kind::address_line, n, 0, stuck});
  }
  for (unsigned d = 0; d < 8; ++d) {
    for (const unsigned stuck : {0u, 1u}) all.push_back({cause_kind::data_line, d, 0, stuck});
  }
  const unsigned crossed = std::min(lines + 1, 63u);
  for (unsigned j = 1; j < crossed; ++j) {
    for (unsigned i = 0; i < j; ++i) all.push_back({cause_kind::address_lines_swapped, i, j});
  }
  for (unsigned j = 1; j < crossed; ++j) {
    for (unsigned i = 0; i < j; ++i) {
      for (const unsigned tied : {0u, 1u}) {
        all.push_back({cause_kind::address_lines_shorted, i, j, tied});
      }
    }
  }
  for (unsigned j = 1; j < 8; ++j) {
    for (unsigned i = 0; i < j; ++i) all.push_back({cause_kind::data_lines_swapped, i, j});
  }
  for (unsigned d = 0; d < 8; ++d) {
    for (unsigned n = 0; n < crossed; ++n) {
      for (const unsigned level : {0u, 1u}) {
        all.push_back({cause_kind::data_address_short, d, n, level});
      }
    }
  }
  return all;
}

// Whether the lane file reads, over the extent, source as the wiring fault
// makes it read.
bool reads_through(const input_file& file, const lane_bytes& source, std::uint64_t length,
                   const wiring& fault) {
  const input_bytes& read = file.bytes();
  if (read.size() < length) return false;
  for (std::uint64_t k = 0; k < length; ++k) {
    if (read[static_cast<std::size_t>(k)] != fault.read(source, k)) return false;
  }
  return true;
}

struct lane_input {
  const input_file& source;    // the lane read back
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
  hit_tally(const std::vector<record_info>& records, const image_lanes& image, lane_report& report)
      : records_(records), image_(image), report_(report) {}
  void add(std::size_t record, std::uint64_t bytes) {
    if (bytes == 0) return;
    if (record != record_) flush();
    record_ = record;
    bytes_ += bytes;
  }
  void flush() {
    if (bytes_ == 0) return;
    const std::uint64_t offset = records_[record_].offset;
    if (report_.records.size() < records_kept) {
      report_.records.push_back({name_at(image_, offset), offset, bytes_});
    } else {
      ++report_.records_more;
    }
    bytes_ = 0;
  }

 private:
  const std::vector<record_info>& records_;
  const image_lanes& image_;
  lane_report& report_;
  std::size_t record_ = 0;
  std::uint64_t bytes_ = 0;
};

// The image offset where a record ends (records lie at even offsets and
// have even lengths, so their lane bytes are those offsets halved).
std::uint64_t lane_end(const std::vector<record_info>& records, std::size_t r) {
  return lane_offset(records[r].offset + record_length(records[r]));
}

// One pass over the lane read back: the counts, the records hit, what lies
// behind the extent.
void measure(const lane_input& in, const image_lanes& image,
             const std::vector<record_info>& records, unsigned char fill, lane_report& report,
             lane_pass& pass) {
  const input_bytes& read = in.source.bytes();
  const unsigned char* ties = in.source.ties();
  const std::uint64_t length = in.expected.size();
  const std::uint64_t there = std::min<std::uint64_t>(length, read.size());
  hit_tally hits(records, image, report);
  std::vector<unsigned char> block(block_size);
  std::uint64_t k = 0;
  std::size_t r = 0;
  while (k < there) {
    const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), there - k));
    std::memcpy(block.data(), read.data() + k, got);
    // A bit the reads of the chip tie on proves neither value: it counts
    // as differing.
    if (ties != nullptr) {
      for (std::size_t i = 0; i < got; ++i) {
        const unsigned p = in.expected[static_cast<std::size_t>(k + i)];
        const unsigned tie = ties[k + i];
        block[i] = static_cast<unsigned char>((block[i] & ~tie) | (~p & tie));
      }
    }
    // In pieces that end where records end, so each difference is counted
    // for its record.
    std::size_t at = 0;
    while (at < got) {
      while (r + 1 < records.size() && lane_end(records, r) <= k + at) ++r;
      const std::uint64_t record_end = records.empty() ? length : lane_end(records, r);
      const auto piece = static_cast<std::size_t>(
          std::min<std::uint64_t>(got - at, std::max<std::uint64_t>(record_end - (k + at), 1)));
      const std::uint64_t before = pass.differing;
      pass.add(in.expected.data() + k + at, in.other.data() + k + at, block.data() + at, piece,
               k + at);
      if (!records.empty()) hits.add(r, pass.differing - before);
      at += piece;
    }
    k += got;
  }
  if (k < length) {
    // What the file lacks differs from the image, whatever it would read.
    report.missing_bytes = length - k;
    for (std::uint64_t m = k; pass.bins != nullptr && m < length; m += pass.bins->bin_bytes) {
      pass.bins->mark(m, 0xFF);
    }
    pass.differing += length - k;
    pass.holds_other = false;
    if (pass.first == no_offset) pass.first = k;
    pass.last = length - 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::uint64_t begin = lane_offset(records[i].offset);
      const std::uint64_t end = lane_end(records, i);
      if (end > k) hits.add(i, end - std::max(begin, k));
    }
  }
  // Behind the extent the chip must be erased.
  for (std::uint64_t behind = length; behind < read.size(); ++behind) {
    const unsigned char b = read[static_cast<std::size_t>(behind)];
    pass.note_behind(b);
    if (reads_erased(b, fill)) continue;
    if (pass.bins != nullptr) pass.bins->mark(behind, static_cast<unsigned char>(b ^ erased_byte));
    if (report.not_erased_behind == 0) report.first_behind = image_offset_of(in.which, behind);
    ++report.not_erased_behind;
  }
  report.differing_bytes = pass.differing;
  report.bits_cleared = pass.cleared;
  report.bits_set = pass.set;
  if (pass.first != no_offset) {
    report.first = image_offset_of(in.which, pass.first);
    report.last = image_offset_of(in.which, pass.last);
  }
  hits.flush();
}

// The lane file against source over the extent, for the counts and the
// first and last differences only. false when it is shorter.
bool measure_against(const lane_input& in, const lane_bytes& source, lane_pass& pass) {
  const input_bytes& read = in.source.bytes();
  if (read.size() < source.size()) return false;
  pass.add(source.data(), source.data(), read.data(), source.size(), 0);
  return true;
}

lane_cause cause_for(const wiring& fault) {
  lane_cause cause{fault.kind};
  if (fault.kind == cause_kind::address_line || fault.kind == cause_kind::data_line) {
    cause.line = fault.a;
    cause.stuck = fault.stuck;
  } else {
    cause.lines[0] = fault.a;
    cause.lines[1] = fault.b;
    cause.stuck = fault.stuck;
  }
  return cause;
}

// The first cause that explains every byte of the extent where the file
// is read as a chip holding source, pass its counts against source: a
// wiring fault, an interrupted programming or read, only bits cleared,
// only bits set.
std::optional<lane_cause> explained(const lane_input& in, const lane_bytes& source,
                                    const lane_pass& pass, const std::vector<wiring>& faults) {
  if (pass.differing == 0) return std::nullopt;
  // The simplest first: a read or a programming that stopped also looks
  // like many a wiring fault (an address line stuck or tied that sends
  // the rest of the reads into the erased part of the chip).
  const std::uint64_t not_erased = pass.last_not_erased();
  if (not_erased == no_offset || not_erased < pass.first) {
    lane_cause cause{cause_kind::interrupted};
    cause.from = image_offset_of(in.which, pass.first);
    return cause;
  }
  // The first and last differences sift the candidates before a whole lane
  // is read for one.
  for (const wiring& fault : faults) {
    if (fault.read(source, pass.first) != pass.read_at_first ||
        fault.read(source, pass.last) != pass.read_at_last) {
      continue;
    }
    if (reads_through(in.source, source, source.size(), fault)) return cause_for(fault);
  }
  if (pass.set == 0) return lane_cause{cause_kind::bits_cleared};
  if (pass.cleared == 0) return lane_cause{cause_kind::bits_set};
  return std::nullopt;
}

// The image's byte at offset at, from its two lanes; FF behind them.
unsigned char image_byte(const lane_input& in, std::uint64_t at) {
  const lane_bytes& lane = lane_of_offset(at) == in.which ? in.expected : in.other;
  const std::uint64_t k = lane_offset(at);
  return k < lane.size() ? lane[static_cast<std::size_t>(k)] : erased_byte;
}

// The image file burned into the chip instead of its lane: the file reads
// the image's own bytes from its start, and erased behind them.
bool holds_whole_image(const lane_input& in, unsigned char fill) {
  const input_bytes& read = in.source.bytes();
  const std::uint64_t image_end = 2 * in.expected.size();
  for (std::size_t k = 0; k < read.size(); ++k) {
    if (k < image_end ? read[k] != image_byte(in, k) : !reads_erased(read[k], fill)) return false;
  }
  return true;
}

// The data lines that read inverted in every byte (an inverting buffer, or
// the data polarity set wrong), where that explains the whole file: the
// lane with the same bits flipped throughout, and behind it bytes that read
// erased, as burned or as read through the same inversion.
std::optional<unsigned> inverted_lines(const lane_input& in, const lane_pass& pass,
                                       unsigned char fill) {
  const input_bytes& read = in.source.bytes();
  const lane_bytes& lane = in.expected;
  if (pass.first == no_offset) return std::nullopt;
  const unsigned mask = pass.read_at_first ^ lane[static_cast<std::size_t>(pass.first)];
  for (std::size_t k = 0; k < read.size(); ++k) {
    const bool right = k < lane.size() ? (read[k] ^ lane[k]) == mask
                                       : reads_erased(read[k], fill) || (read[k] ^ mask) == 0xFF;
    if (!right) return std::nullopt;
  }
  return mask;
}

// Whether the file holds the lane moved by shift bytes (chip offset = lane
// offset + shift), and erased bytes everywhere else.
bool holds_shifted(const lane_input& in, std::int64_t shift, unsigned char fill) {
  const input_bytes& read = in.source.bytes();
  const lane_bytes& lane = in.expected;
  for (std::size_t k = 0; k < read.size(); ++k) {
    const std::int64_t from = static_cast<std::int64_t>(k) - shift;
    const bool right = from >= 0 && static_cast<std::uint64_t>(from) < lane.size()
                           ? read[k] == lane[static_cast<std::size_t>(from)]
                           : reads_erased(read[k], fill);
    if (!right) return false;
  }
  return true;
}

// The lane shifted by the programmer's start address or buffer offset set
// wrong: each shift tried is one that puts a run of the lane where the file
// holds it (runs from its start, its middle and its end, so that a shift
// either way that cuts off one of them still meets another).
std::optional<std::int64_t> shift_of(const lane_input& in, unsigned char fill) {
  const input_bytes& read = in.source.bytes();
  const lane_bytes& lane = in.expected;
  constexpr std::size_t run = 16;
  if (lane.size() < run || read.size() < run) return std::nullopt;
  std::vector<std::int64_t> tried;
  for (const std::size_t from : {std::size_t{0}, lane.size() / 2, lane.size() - run}) {
    // A run that tells places apart: not all one byte value.
    std::size_t p = from;
    while (p + run <= lane.size() &&
           std::all_of(lane.begin() + static_cast<std::ptrdiff_t>(p),
                       lane.begin() + static_cast<std::ptrdiff_t>(p + run),
                       [&](unsigned char b) { return b == lane[p]; })) {
      p += run;
    }
    if (p + run > lane.size()) continue;
    const auto first = lane.begin() + static_cast<std::ptrdiff_t>(p);
    auto at = read.begin();
    for (int found = 0; found < 4; ++found) {
      at = std::search(at, read.end(), first, first + static_cast<std::ptrdiff_t>(run));
      if (at == read.end()) break;
      const std::int64_t shift = (at - read.begin()) - static_cast<std::int64_t>(p);
      ++at;
      if (shift == 0 || std::find(tried.begin(), tried.end(), shift) != tried.end()) continue;
      tried.push_back(shift);
      if (holds_shifted(in, shift, fill)) return shift;
    }
  }
  return std::nullopt;
}

// The lanes of the image a wiring fault is tried against: the lane's own,
// then the other (first, for the lane of a pair of swapped chips whose
// other lane holds the other chip exactly); or its own alone, where the
// other lane is a candidate of its own.
enum class tried_lanes { own_first, other_first, own_only };

// The cause of a lane that differs within the extent, tried against the
// bytes of its own chip, then against those of the other chip.
lane_cause cause_within(const lane_input& in, const lane_report& report, const lane_pass& pass,
                        tried_lanes tried) {
  const std::uint64_t length = in.expected.size();
  lane_cause cause{cause_kind::unexplained};
  cause.holds = in.which;
  if (report.missing_bytes > 0) {
    // Short, where what the file holds agrees.
    if (pass.differing == report.missing_bytes) {
      cause.kind = cause_kind::short_read;
      cause.bytes = length - report.missing_bytes;
      cause.expected = length;
    }
    return cause;
  }
  // Reads that tie leave bits unknown: no cause is proven.
  if (in.source.votes().tied_bytes > 0) return cause;
  // Blank: erased within the extent and behind it (a lane burned past the
  // extent is not).
  if (fold_and(pass.read_and) == erased_byte && report.not_erased_behind == 0) {
    cause.kind = cause_kind::blank;
    return cause;
  }
  // The mistakes of the bench, each of which explains the whole file: the
  // image burned instead of its lane, the data read inverted, the lane
  // burned at another offset.
  if (holds_whole_image(in, pass.fill)) {
    cause.kind = cause_kind::whole_image;
    return cause;
  }
  if (const auto mask = inverted_lines(in, pass, pass.fill)) {
    cause.kind = cause_kind::inverted;
    cause.mask = *mask;
    return cause;
  }
  if (const auto shift = shift_of(in, pass.fill)) {
    cause.kind = cause_kind::shifted;
    cause.shift = *shift;
    return cause;
  }
  const std::vector<wiring> faults = wirings_for(length);
  lane_pass against_other;
  against_other.fill = pass.fill;
  const bool other_read =
      tried != tried_lanes::own_only && measure_against(in, in.other, against_other);
  const std::pair<const lane_bytes*, const lane_pass*> own{&in.expected, &pass};
  const std::pair<const lane_bytes*, const lane_pass*> other{&in.other, &against_other};
  for (const auto& [source, counts] :
       tried == tried_lanes::other_first ? std::array{other, own} : std::array{own, other}) {
    if (counts == &against_other && !other_read) continue;
    if (auto found = explained(in, *source, *counts, faults)) {
      found->holds = source == &in.expected ? in.which : other_lane(in.which);
      return *found;
    }
  }
  return cause;
}

// Whether the file, behind the extent, repeats what it read every period
// bytes, and reads erased between the extent and the first repeat.
bool repeats_every(const input_file& source, std::uint64_t length, std::uint64_t size,
                   std::uint64_t period) {
  const input_bytes& read = source.bytes();
  if (read.size() < size) return false;
  for (std::uint64_t k = length; k < period; ++k) {
    if (read[static_cast<std::size_t>(k)] != erased_byte) return false;
  }
  return std::memcmp(read.data(), read.data() + period, static_cast<std::size_t>(size - period)) ==
         0;
}

// The cause of a lane that agrees within the extent but not behind it: a
// programmer's fill other than FF, or a chip read as a larger part.
std::optional<lane_cause> cause_behind(const input_file& source, lane which, std::uint64_t length,
                                       const lane_pass& pass) {
  lane_cause cause;
  cause.holds = which;
  if (pass.behind_bytes == 0) {
    return std::nullopt;
  }
  if (pass.behind_uniform && pass.behind_value != erased_byte) {
    cause.kind = cause_kind::fill;
    cause.byte = pass.behind_value;
    return cause;
  }
  const std::uint64_t size = length + pass.behind_bytes;
  for (std::uint64_t period = 1; period < size; period *= 2) {
    if (period < length) continue;
    if (repeats_every(source, length, size, period)) {
      cause.kind = cause_kind::mirrored;
      cause.chip_size = period;
      return cause;
    }
  }
  return std::nullopt;
}

}  // namespace

void diagnose_lanes(const image_lanes& image, const std::vector<record_info>& records,
                    const input_file& upper, const input_file& lower, unsigned char fill,
                    lanes_report& report, lane_bins* bins) {
  const lane_input inputs[] = {{upper, image.even, image.odd, lane::upper},
                               {lower, image.odd, image.even, lane::lower}};
  lane_report* reports[] = {&report.upper, &report.lower};
  lane_pass passes[2];
  for (int i = 0; i < 2; ++i) {
    if (bins != nullptr) passes[i].bins = &bins[i];
    passes[i].fill = fill;
    *reports[i] = sound_lane(inputs[i].source.path());
    measure(inputs[i], image, records, fill, *reports[i], passes[i]);
  }
  // Swapped chips prove something only where the image's lanes differ;
  // then each lane differs from its own. A file that holds the other chip
  // exactly while the other file holds its own chip: one chip read twice.
  const bool holds_other[] = {passes[0].holds_other && reports[0]->differing_bytes > 0,
                              passes[1].holds_other && reports[1]->differing_bytes > 0};
  const bool swapped = holds_other[0] && holds_other[1];
  for (int i = 0; i < 2; ++i) {
    lane_report& lane = *reports[i];
    const lane_report& other = *reports[1 - i];
    if (!lane.differs()) continue;
    lane_cause cause;
    cause.holds = other_lane(inputs[i].which);
    if (swapped || (holds_other[i] && other.missing_bytes == 0 && other.differing_bytes > 0)) {
      cause.kind = cause_kind::swapped;
    } else if (holds_other[i] && other.differing_bytes == 0) {
      cause.kind = cause_kind::same_chip;
    } else if (lane.differing_bytes > 0) {
      cause = cause_within(inputs[i], lane, passes[i],
                           holds_other[1 - i] ? tried_lanes::other_first : tried_lanes::own_first);
    } else if (auto behind = cause_behind(inputs[i].source, inputs[i].which,
                                          inputs[i].expected.size(), passes[i])) {
      cause = *behind;
    } else {
      continue;
    }
    lane.cause = cause;
  }
}

lane_report diagnose_lane(const image_lanes& image, const std::vector<record_info>& records,
                          const input_file& chip, lane against, unsigned char fill, bool other_too,
                          lane_bins* bins) {
  const bool upper = against == lane::upper;
  const lane_input in{chip, upper ? image.even : image.odd, upper ? image.odd : image.even,
                      against};
  lane_report report = sound_lane(chip.path());
  lane_pass pass;
  pass.fill = fill;
  pass.bins = bins;
  measure(in, image, records, fill, report, pass);
  if (other_too && pass.holds_other && report.differing_bytes > 0 &&
      report.not_erased_behind == 0) {
    lane_cause cause{cause_kind::other_lane};
    cause.holds = other_lane(against);
    report.cause = cause;
  } else if (report.differing_bytes > 0) {
    report.cause =
        cause_within(in, report, pass, other_too ? tried_lanes::own_first : tried_lanes::own_only);
  } else if (report.not_erased_behind > 0) {
    report.cause = cause_behind(chip, against, in.expected.size(), pass);
  }
  return report;
}

bool lanes_walk_sound(std::span<const unsigned char> upper, std::span<const unsigned char> lower,
                      unsigned char fill) {
  const merged_lanes merged = merge_lane_bytes(upper, lower, fill);
  return !merged.rest.not_erased && walks_sound(merged.bytes, fill);
}

namespace {

// Whether the lane, every bit of it inverted (as an inverting buffer reads
// a chip, its erased part too), makes a sound image with the other.
bool reads_inverted(const input_file& file, const input_file& other, lane which,
                    unsigned char fill) {
  lane_bytes flipped(file.bytes().begin(), file.bytes().end());
  for (unsigned char& b : flipped) b = static_cast<unsigned char>(~b);
  return which == lane::upper ? lanes_walk_sound(flipped, other.bytes(), fill)
                              : lanes_walk_sound(other.bytes(), flipped, fill);
}

// One lane read alone: whether it is all FF, and behind the extent what a
// measure pass sees there (lane_pass's behind fields).
struct alone_pass {
  bool blank = true;
  lane_pass behind;
};

}  // namespace

void diagnose_lanes_alone(const input_file& upper, const input_file& lower, std::uint64_t extent,
                          unsigned char fill, bool try_swapped, lanes_report& report) {
  const input_file* files[] = {&upper, &lower};
  lane_report* reports[] = {&report.upper, &report.lower};
  const std::uint64_t lane_extent = lane_offset(extent);
  alone_pass passes[2];
  const bool same = upper.bytes() == lower.bytes();
  for (int i = 0; i < 2; ++i) {
    alone_pass& p = passes[i];
    const input_bytes& read = files[i]->bytes();
    p.blank = erased_prefix(read.data(), read.size(), erased_byte) == read.size();
    for (std::size_t k = lane_extent; k < read.size(); ++k) p.behind.note_behind(read[k]);
  }
  const bool swapped = try_swapped && !passes[0].blank && !passes[1].blank && !same &&
                       lanes_walk_sound(lower.bytes(), upper.bytes(), fill);
  for (int i = 0; i < 2; ++i) {
    const lane which = i == 0 ? lane::upper : lane::lower;
    lane_cause cause;
    cause.holds = which;
    if (passes[i].blank) {
      cause.kind = cause_kind::blank;
    } else if (same) {
      // Which chip was read twice takes the image to tell.
      cause.kind = cause_kind::same_chip;
      cause.holds_known = false;
    } else if (swapped) {
      cause.kind = cause_kind::swapped;
      cause.holds = other_lane(which);
    } else if (walks_sound(files[i]->bytes(), fill)) {
      // The file is an image of its own: the image burned instead of the
      // lane.
      cause.kind = cause_kind::whole_image;
    } else if (reads_inverted(*files[i], *files[1 - i], which, fill)) {
      cause.kind = cause_kind::inverted;
      cause.mask = 0xFF;
    } else {
      // Behind the records: FF, the fill given, or a cause there.
      const lane_pass& behind = passes[i].behind;
      if (reads_erased(behind.behind_value, fill)) continue;
      const auto found = cause_behind(*files[i], which, lane_extent, behind);
      if (!found) continue;
      cause = *found;
    }
    reports[i]->cause = cause;
  }
}

}  // namespace brenlo::info
