#include "diagnosis/lane_causes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "walk/erased.h"

namespace brenlo::info {

namespace {

// The eight byte lanes of a word folded into one byte.
unsigned fold_and(std::uint64_t v) {
  v &= v >> 32;
  v &= v >> 16;
  v &= v >> 8;
  return static_cast<unsigned>(v & 0xFF);
}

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

// The blocks a programmer writes or reads at a time (a page), whose faults
// show at their first or last byte or in every other one of them.
constexpr unsigned block_sizes[] = {16, 32, 64, 128, 256};

// Where every byte of the extent that differs from source lies in the
// programmer's blocks: each at a block's first byte, or each at its last
// (three bytes at the least), or in every other block, each of those
// reading one value throughout (two blocks at the least); of the block
// sizes that hold, the largest.
std::optional<lane_cause> programmer_blocks(const input_file& file, const lane_bytes& source) {
  const input_bytes& read = file.bytes();
  constexpr std::size_t sizes = std::size(block_sizes);
  bool start[sizes], end[sizes], alternate[sizes];
  std::uint64_t parity[sizes] = {}, hit[sizes] = {}, last_block[sizes] = {};
  std::fill(std::begin(start), std::end(start), true);
  std::fill(std::begin(end), std::end(end), true);
  std::fill(std::begin(alternate), std::end(alternate), true);
  std::uint64_t differing = 0;
  for (std::size_t k = 0; k < source.size() && k < read.size(); ++k) {
    if (read[k] == source[k]) continue;
    for (std::size_t i = 0; i < sizes; ++i) {
      const std::uint64_t size = block_sizes[i], block = k / size;
      start[i] = start[i] && k % size == 0;
      end[i] = end[i] && k % size == size - 1;
      if (differing == 0) parity[i] = block % 2;
      alternate[i] = alternate[i] && block % 2 == parity[i];
      if (differing == 0 || block != last_block[i]) ++hit[i];
      last_block[i] = block;
    }
    ++differing;
  }
  lane_cause cause{cause_kind::programmer_blocks};
  for (const block_place at : {block_place::start, block_place::end}) {
    for (std::size_t i = sizes; i-- > 0;) {
      if (differing < 3 || !(at == block_place::start ? start : end)[i]) continue;
      cause.block = block_sizes[i];
      cause.at = at;
      cause.blocks = hit[i];
      return cause;
    }
  }
  for (std::size_t i = sizes; i-- > 0;) {
    if (!alternate[i] || hit[i] < 2) continue;
    // Every block of that parity reads one value, each byte of it.
    const std::size_t size = block_sizes[i];
    const std::size_t first = static_cast<std::size_t>(parity[i]) * size;
    if (first >= read.size()) continue;
    const unsigned char value = read[first];
    bool uniform = true;
    const std::size_t extent = std::min(source.size(), read.size());
    for (std::size_t b = first; b < extent && uniform; b += 2 * size) {
      for (std::size_t k = b; k < b + size && k < extent; ++k)
        uniform = uniform && read[k] == value;
    }
    if (!uniform) continue;
    cause.block = block_sizes[i];
    cause.at = block_place::every_other;
    cause.blocks = hit[i];
    cause.byte = value;
    return cause;
  }
  return std::nullopt;
}

// Only bits set, as far as the chip's cells tell it: charge lost where a
// programmed 0 leaking away explains it, else cells that did not take. A
// leak reads a few scattered bits 1 on a chip otherwise right (two bytes at
// the least, each one bit, at most one byte in 128 of the lane's that are
// not FF: a pulse too short or a programming stopped reads many, or a run
// of them), or reads bits that flip between the reads of the chip: each bit
// read 1 reads 0 in some reads, and every bit the reads disagree on is one
// the lane has 0 (a 1 never reads 0 by a leak: a poor contact reads both
// ways).
lane_cause charge_lost(const input_file& file, const lane_bytes& source, const lane_pass& pass) {
  lane_cause cause{cause_kind::charge_loss};
  cause.bits = pass.set;
  const std::span<const unsigned char> unstable = file.unstable_marks();
  const input_bytes& read = file.bytes();
  if (!unstable.empty()) {
    bool flipping = true;
    for (std::size_t k = 0; k < unstable.size() && flipping; ++k) {
      const unsigned expected = k < source.size() ? source[k] : erased_byte;
      const unsigned lost = k < source.size() && k < read.size() ? (read[k] ^ expected) : 0;
      flipping = (unstable[k] & expected) == 0 && (lost & ~unsigned{unstable[k]}) == 0;
    }
    if (flipping) {
      cause.flipping = true;
      return cause;
    }
  }
  if (pass.differing >= 2 && pass.set == pass.differing) {
    const auto programmed = static_cast<std::uint64_t>(std::count_if(
        source.begin(), source.end(), [](unsigned char b) { return b != erased_byte; }));
    if (128 * pass.differing <= programmed) return cause;
  }
  return lane_cause{cause_kind::bits_set};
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
  // The programmer's blocks before the lines: a block that reads FF in
  // every other one also reads as two address lines crossed, one of them
  // above the extent, but no line sends only the first or the last byte of
  // each block astray, and the probe belongs at the programmer.
  if (auto blocks = programmer_blocks(in.source, source)) return blocks;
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
  if (pass.cleared == 0) return charge_lost(in.source, source, pass);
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

}  // namespace

std::optional<unsigned char> one_value(const input_file& file, unsigned char fill) {
  const input_bytes& read = file.bytes();
  if (read.empty() || reads_erased(read[0], fill)) return std::nullopt;
  if (std::find_if(read.begin(), read.end(), [&read](unsigned char b) { return b != read[0]; }) !=
      read.end()) {
    return std::nullopt;
  }
  return read[0];
}

void settle_burn_over(lane_report& report, const input_file& chip, lane which) {
  if (!report.cause) return;
  lane_cause& cause = *report.cause;
  // A chip in the other socket is moved, not burned.
  if (cause.holds != which) {
    cause.burn_over.reset();
    return;
  }
  switch (cause.kind) {
    case cause_kind::blank:
    case cause_kind::bits_cleared:
    case cause_kind::bits_set:
    case cause_kind::charge_loss:
    case cause_kind::burned_over:
    case cause_kind::whole_image:
    case cause_kind::shifted:
    case cause_kind::unexplained:
      // Bytes missing, or bits the reads tie on, show no cell.
      if (report.missing_bytes > 0 || chip.votes().tied_bytes > 0) return;
      cause.burn_over = report.bits_cleared == 0 && report.not_erased_behind == 0;
      return;
    default:
      cause.burn_over.reset();
      return;
  }
}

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
  // Blank: erased within the extent and behind it (a lane burned past the
  // extent is not).
  if (fold_and(pass.read_and) == erased_byte && report.not_erased_behind == 0) {
    cause.kind = cause_kind::blank;
    return cause;
  }
  if (const auto value = one_value(in.source, pass.fill)) {
    cause.kind = cause_kind::one_value;
    cause.byte = *value;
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
      // Scattered bits tell charge lost only on a chip otherwise right: not
      // one programmed behind the image.
      if (found->kind == cause_kind::charge_loss && !found->flipping &&
          report.not_erased_behind > 0) {
        found->kind = cause_kind::bits_set;
      }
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

}  // namespace brenlo::info
