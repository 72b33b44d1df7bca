#include "diagnosis/lane_pass.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "walk/byte_words.h"

namespace brenlo::info {

namespace {

constexpr std::size_t block_size = read_block_size;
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
  hit_tally(const record_list& records, const image_lanes& image, lane_report& report)
      : records_(records), image_(image), report_(report) {}
  void add(std::size_t record, std::uint64_t bytes) {
    if (bytes == 0) return;
    if (record != record_) flush();
    record_ = record;
    bytes_ += bytes;
  }
  void flush() {
    if (bytes_ == 0) return;
    const std::uint64_t offset = records_.offset_of(record_);
    if (report_.records.size() < records_kept) {
      report_.records.push_back({name_at(image_, offset), offset, bytes_});
    } else {
      ++report_.records_more;
    }
    bytes_ = 0;
  }

 private:
  const record_list& records_;
  const image_lanes& image_;
  lane_report& report_;
  std::size_t record_ = 0;
  std::uint64_t bytes_ = 0;
};

// The image offset where a record ends (records lie at even offsets and
// have even lengths, so their lane bytes are those offsets halved).
std::uint64_t lane_end(const record_list& records, std::size_t r) {
  return lane_offset(records.end_of(r));
}

}  // namespace

// Performance-critical: every byte of a differing lane passes here, eight
// at a time.
void lane_pass::add(const unsigned char* expected, const unsigned char* other,
                    const unsigned char* read, std::size_t count, std::uint64_t at) {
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
    const auto flipped = static_cast<unsigned>(std::popcount(x));
    const auto cleared_here = static_cast<unsigned>(std::popcount(p & x));
    cleared += cleared_here;
    set += flipped - cleared_here;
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
    cleared += static_cast<unsigned>(std::popcount(p & ~r & 0xFFu));
    set += static_cast<unsigned>(std::popcount(~p & r & 0xFFu));
    if (first == no_offset) {
      first = at + i;
      read_at_first = read[i];
    }
    last = at + i;
    read_at_last = read[i];
  }
}

// The lane offset of the last byte read that is not FF; none when all are.
std::uint64_t lane_pass::last_not_erased() const {
  if (not_erased_at == no_offset) return no_offset;
  unsigned char word[8];
  std::memcpy(word, &not_erased_word, sizeof word);
  unsigned j = 7;
  while (reads_erased(word[j], fill)) --j;
  return not_erased_at + j;
}

// One pass over the lane read back: the counts, the records hit, what lies
// behind the extent.
void measure(const lane_input& in, const image_lanes& image, const record_list& records,
             unsigned char fill, lane_report& report, lane_pass& pass) {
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
    report.file_end = image_offset_of(in.which, k);
    pass.differing += length - k;
    pass.holds_other = false;
    if (pass.first == no_offset) pass.first = k;
    pass.last = length - 1;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::uint64_t begin = lane_offset(records.offset_of(i));
      const std::uint64_t end = lane_end(records, i);
      if (end > k) hits.add(i, end - std::max(begin, k));
    }
  }
  // Behind the extent the chip must be erased; a bit the reads tie on
  // there proves it no more than within.
  for (std::uint64_t behind = length; behind < read.size(); ++behind) {
    const unsigned char b = read[static_cast<std::size_t>(behind)];
    const unsigned tie = ties != nullptr ? ties[behind] : 0u;
    pass.note_behind(b);
    if (tie == 0 && reads_erased(b, fill)) continue;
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

}  // namespace brenlo::info
