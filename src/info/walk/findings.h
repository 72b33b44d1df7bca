#pragma once
// What the walk and the checks find wrong with an image: faults (the image
// is not sound, status 1) and warnings, each at the image offset it
// concerns. The listing prints each one before the line of the record it
// belongs to, or behind every record; those of one record in the order
// they were found.
//
// A finding is kept as its code and the numbers its words are filled in
// with, 16 bytes, and is worded only when it is printed
// (report/finding_words.h): an image can hold a fault every dozen bytes,
// and a million of them worded would take a hundred times the bytes they
// are found in. What the words take from the record a finding belongs to
// (its name, a program's fields) is read from that record then.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace brenlo::info {

// Belongs to no record: printed behind them all.
inline constexpr std::size_t behind_records = std::numeric_limits<std::size_t>::max();

// Every fault and warning, one code each (the JSON shows it, so a script
// need not read the words). The JSON names are in report/finding_words.cc,
// in this order, and the words beside them; the numbers each is given are
// named beside it.
enum class finding_code : std::uint8_t {
  // The record walk (walk/walk_messages.h).
  header_cut,                    // the bytes there
  no_tag,                        //
  no_tag_skipped,                // (the walk goes on at the record it is before)
  size_too_large,                // the size
  size_too_large_skipped,        // the size
  tail_not_erased,               //
  tail_not_erased_skipped,       //
  not_erased_no_record,          //
  not_erased_no_record_skipped,  //
  erased_gap,                    // (the walk goes on at the record it is before)
  name_without_nul,              // (of the record it is before)
  empty_name,                    //
  body_cut,                      // the body's bytes there (of the record cut short)
  program_size,                  // (of the record it is before, as are the next four)
  bss_base,                      //
  odd_text_base,                 //
  not_a_program_short,           //
  not_a_program_data,            // the data base its header gives
  no_records,                    //
  // Where the image lies (checks/check_messages.h), of the record it is
  // before.
  text_base,               // the start address
  programs_disagree,       // the start's program (a text), the start address
  programs_disagree_most,  // the programs agreeing, the programs, the start address, the
                           // start's program (a text)
  past_address_space,      // the first record's address, the records
  start_not_the_files,     // the start given, the image's file's address, the file (a text)
  // The lanes and chips.
  lanes_differ,             //
  lanes_behind_image,       //
  lanes_short,              //
  lane_lengths,             // the longer lane's file, the shorter's (texts)
  lanes_given_swapped,      // the file given as upper, the one given as lower (texts)
  unstable_bytes,           // the chip's file (a text), the bytes, the reads, the bits
  image_larger_than_chips,  // the image's file (a text), the chips' bytes
  chip_too_small,           // the lanes' bytes, the chip's
  lane_longer_than_chip,    // the lane's file (a text), its bytes, the chip's
  read_cut_short,           // the read's file (a text), its bytes, the longest read's
  weak_bits,                // the chip's file (a text), the bits, the reads, the bits
                            // listed, then each one's chip offset, bit and reads of 0
  // One chip given without the other: it against the image's lane (of the
  // record it is before, or behind the records), and the chip not given.
  chip_differs,       // the chip's file (a text), its lane (parity_of)
  chip_behind_image,  // the chip's file (a text), its lane
  chip_short,         // the chip's file (a text), its lane
  chip_not_given,     // the lane of the chip given, its file (a text)
  // --releases, behind the records: each chip (its file, the lane it
  // holds, the image: texts and a lane), then the chips together.
  release_chip_blank,        // the chip's file (a text)
  release_chip_empty,        // the chip's file (a text)
  release_chip_explained,    // the chip, the lane, the image
  release_chip_partly,       // the chip, the lane, the image, the bytes that differ
  release_chip_none,         // the chip, the lane, the image, the bytes that differ
  release_chip_other_lane,   // the chip, the lane, the image
  release_chip_burned_over,  // the chip, the lane, the image, the images burned over (a text)
  release_chips_two,         // the upper chip, its lane, its image, the lower's three
  release_chips_swapped,     // the image, the upper chip, the lower (texts)
  release_chips_one_lane,    // the lane, the image (a text)
  // --against, of the record it is before.
  record_without_file,  //
  no_record_for_file,   // the file (a text); behind the records
  other_bytes,          // the file (a text)
  other_size,           // the file (a text), the bytes it gives
  cannot_convert,       // the file (a text), why (a converter refusal)
  source_not_a_file,    // the file (a text)
  // -x (extract/extract_messages.h), of the record it is before.
  not_extracted_unsafe_name,  //
  not_extracted_exists,       // the folder (a text)
  not_extracted_not_a_file,   // the folder (a text)
  not_extracted_input,        // the folder, the input (texts)
  not_extracted_listing,      // the folder, the folder of the listings (texts)
  not_extracted_damaged,      //
  not_extracted_same_name,    // the record of that name extracted
  // An input read as binary though it began like a text of records
  // (walk/hex_reader.h), behind the records: the file (a text), the format
  // it began like, the offset, the byte and the line where it stops being
  // one.
  read_as_binary,
};
inline constexpr finding_code last_finding_code = finding_code::read_as_binary;

// Damage the walk found a record behind, and the damage alone.
constexpr finding_code skipped_to_a_record(finding_code damage) {
  switch (damage) {
    case finding_code::size_too_large:
      return finding_code::size_too_large_skipped;
    case finding_code::tail_not_erased:
      return finding_code::tail_not_erased_skipped;
    case finding_code::not_erased_no_record:
      return finding_code::not_erased_no_record_skipped;
    default:
      return finding_code::no_tag_skipped;
  }
}
constexpr finding_code damage_skipped(finding_code skipped) {
  for (const finding_code damage : {finding_code::size_too_large, finding_code::tail_not_erased,
                                    finding_code::not_erased_no_record}) {
    if (skipped_to_a_record(damage) == skipped) return damage;
  }
  return finding_code::no_tag;
}

// Where a finding's numbers begin in its findings' list of them; numbers
// shared by many findings are kept once.
struct finding_numbers {
  std::uint32_t first = 0;
};

class finding {
 public:
  finding(std::uint64_t offset, finding_code code, bool fault, std::size_t record,
          finding_numbers numbers)
      : offset_code_(offset << 9 | std::uint64_t{fault} << 8 | static_cast<std::uint8_t>(code)),
        record_(record == behind_records ? no_record : static_cast<std::uint32_t>(record)),
        numbers_(numbers.first) {}

  std::uint64_t offset() const { return offset_code_ >> 9; }
  finding_code code() const { return static_cast<finding_code>(offset_code_ & 0xFF); }
  bool fault() const { return (offset_code_ >> 8 & 1u) != 0; }
  // The record it is printed before: behind_records for none.
  std::size_t record() const { return record_ == no_record ? behind_records : record_; }
  finding_numbers numbers() const { return {numbers_}; }

 private:
  // Records lie at least 32 bytes apart in at most 512 MiB: an index fits
  // 32 bits. Offsets (a chip's size doubled, at most) fit 55.
  static constexpr std::uint32_t no_record = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t offset_code_;  // offset, fault bit, code
  std::uint32_t record_;
  std::uint32_t numbers_;
};

class findings {
 public:
  void fault(std::uint64_t offset, finding_code code, std::size_t record = behind_records,
             finding_numbers numbers = {}) {
    list_.emplace_back(offset, code, true, record, numbers);
    ++faults_;
  }
  void warning(std::uint64_t offset, finding_code code, std::size_t record = behind_records,
               finding_numbers numbers = {}) {
    list_.emplace_back(offset, code, false, record, numbers);
  }
  bool any_fault() const { return faults_ > 0; }

  // Numbers for findings' words, kept once for every finding given them.
  finding_numbers numbers(std::initializer_list<std::uint64_t> values) {
    return numbers(std::span<const std::uint64_t>(values.begin(), values.size()));
  }
  // As many as a finding's words list (a count, then each one's numbers).
  finding_numbers numbers(std::span<const std::uint64_t> values) {
    const finding_numbers at{static_cast<std::uint32_t>(numbers_.size())};
    numbers_.insert(numbers_.end(), values.begin(), values.end());
    return at;
  }
  // A text (a path) for findings' words: a number that names it.
  std::uint64_t text(std::string words) {
    texts_.push_back(std::move(words));
    return texts_.size() - 1;
  }
  // The k-th of a finding's numbers, and a text a number names.
  std::uint64_t number(finding_numbers numbers, std::size_t k) const {
    return numbers_[numbers.first + k];
  }
  const std::string& text_of(std::uint64_t number) const { return texts_[number]; }

  // Each in the order printed: by the record it is before, those of one
  // record in the order found. Each walk or check finds its own in that
  // order, so the findings are a few such runs one behind the other, and
  // are merged as they are handed on rather than sorted (a sort would take
  // half their memory again).
  template <typename Each>
  void each_in_order(Each each) const {
    std::vector<std::size_t> at, end;  // each run's next finding, and its end
    for (std::size_t k = 0; k < list_.size(); ++k) {
      if (k == 0 || list_[k].record() < list_[k - 1].record()) {
        if (k > 0) end.push_back(k);
        at.push_back(k);
      }
    }
    end.push_back(list_.size());
    for (;;) {
      std::size_t record = behind_records;
      bool any = false;
      for (std::size_t r = 0; r < at.size(); ++r) {
        if (at[r] == end[r]) continue;
        if (!any || list_[at[r]].record() < record) record = list_[at[r]].record();
        any = true;
      }
      if (!any) return;
      for (std::size_t r = 0; r < at.size(); ++r) {
        for (; at[r] < end[r] && list_[at[r]].record() == record; ++at[r]) each(list_[at[r]]);
      }
    }
  }

 private:
  // In blocks, not one array: a million findings are never copied, nor
  // held twice, as the list grows.
  std::deque<finding> list_;
  std::deque<std::uint64_t> numbers_;
  std::vector<std::string> texts_;
  std::size_t faults_ = 0;
};

}  // namespace brenlo::info
