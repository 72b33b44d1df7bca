/*
 * Turns a finding into its JSON name and into the sentence the text report prints. The name comes
 * from a table of code and name pairs, whose order is checked against the enum when compiling. The
 * sentence is built by a short-lived wording object. It switches on the code and fills that code's
 * message pattern with three kinds of input: the finding's numbers, texts the findings store by
 * index, and fields of the record the finding is before. Weak bits, start addresses and bodies
 * compared against files each have a helper. A skipped damage is worded by asking again for the
 * words of the damage it stands for.
 */
#include "report/finding_words.h"

#include "brenlo/bus.h"
#include "brenlo/byte_lanes.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "checks/against.h"
#include "checks/check_messages.h"
#include "extract/extract_messages.h"
#include "extract/extract_name.h"
#include "report/enum_tables.h"
#include "walk/fill_in.h"
#include "walk/hex_reader.h"
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

// Each code's JSON name; a damage skipped is named as the damage, and
// so are the erased bytes where a record should be.
inline constexpr enum_entry<finding_code> finding_entries[] = {
    {finding_code::header_cut, "header-cut"},
    {finding_code::no_tag, "no-tag"},
    {finding_code::no_tag_skipped, "no-tag"},
    {finding_code::size_too_large, "size-too-large"},
    {finding_code::size_too_large_skipped, "size-too-large"},
    {finding_code::tail_not_erased, "tail-not-erased"},
    {finding_code::tail_not_erased_skipped, "tail-not-erased"},
    {finding_code::not_erased_no_record, "not-erased-no-record"},
    {finding_code::not_erased_no_record_skipped, "not-erased-no-record"},
    {finding_code::erased_gap, "erased-gap"},
    {finding_code::name_without_nul, "name-without-nul"},
    {finding_code::empty_name, "empty-name"},
    {finding_code::body_cut, "body-cut"},
    {finding_code::program_size, "program-size"},
    {finding_code::bss_base, "bss-base"},
    {finding_code::odd_text_base, "odd-text-base"},
    {finding_code::not_a_program_short, "not-a-program"},
    {finding_code::not_a_program_data, "not-a-program"},
    {finding_code::no_records, "no-records"},
    {finding_code::text_base, "text-base"},
    {finding_code::programs_disagree, "programs-disagree"},
    {finding_code::programs_disagree_most, "programs-disagree"},
    {finding_code::past_address_space, "past-address-space"},
    {finding_code::start_not_the_files, "start-not-the-files"},
    {finding_code::lanes_differ, "lanes-differ"},
    {finding_code::lanes_behind_image, "lanes-behind-image"},
    {finding_code::lanes_short, "lanes-short"},
    {finding_code::lane_lengths, "lane-lengths"},
    {finding_code::lanes_given_swapped, "lanes-given-swapped"},
    {finding_code::unstable_bytes, "unstable-bytes"},
    {finding_code::image_larger_than_chips, "image-larger-than-chips"},
    {finding_code::chip_too_small, "chip-too-small"},
    {finding_code::lane_longer_than_chip, "lane-longer-than-chip"},
    {finding_code::read_cut_short, "read-cut-short"},
    {finding_code::weak_bits, "weak-bits"},
    {finding_code::chip_differs, "chip-differs"},
    {finding_code::chip_behind_image, "chip-behind-image"},
    {finding_code::chip_short, "chip-short"},
    {finding_code::chip_not_given, "chip-not-given"},
    {finding_code::release_chip_blank, "release-chip-blank"},
    {finding_code::release_chip_empty, "release-chip-empty"},
    {finding_code::release_chip_explained, "release-chip-explained"},
    {finding_code::release_chip_partly, "release-chip-partly"},
    {finding_code::release_chip_none, "release-chip-none"},
    {finding_code::release_chip_other_lane, "release-chip-other-lane"},
    {finding_code::release_chip_burned_over, "release-chip-burned-over"},
    {finding_code::release_chips_two, "release-chips-two"},
    {finding_code::release_chips_swapped, "release-chips-swapped"},
    {finding_code::release_chips_one_lane, "release-chips-one-lane"},
    {finding_code::record_without_file, "record-without-file"},
    {finding_code::no_record_for_file, "no-record-for-file"},
    {finding_code::other_bytes, "other-bytes"},
    {finding_code::other_size, "other-size"},
    {finding_code::cannot_convert, "cannot-convert"},
    {finding_code::source_not_a_file, "source-not-a-file"},
    {finding_code::not_extracted_unsafe_name, "not-extracted-unsafe-name"},
    {finding_code::not_extracted_exists, "not-extracted-exists"},
    {finding_code::not_extracted_not_a_file, "not-extracted-not-a-file"},
    {finding_code::not_extracted_input, "not-extracted-input"},
    {finding_code::not_extracted_listing, "not-extracted-listing"},
    {finding_code::not_extracted_damaged, "not-extracted-damaged"},
    {finding_code::not_extracted_same_name, "not-extracted-same-name"},
    {finding_code::read_as_binary, "read-as-binary"},
};
// Checked at compile time, so whenever a code is added to or moved in the enum, this table has to
// follow the enum's order up to last_finding_code.
static_assert(in_enum_order(finding_entries, last_finding_code));

// Holds only references, so it is made and used within one finding_words call, and the finding and
// the source must outlive it.
class wording {
 public:
  wording(const finding& f, const finding_source& from) : f_(f), from_(from) {}

  std::string words() const { return words_of(f_.code()); }

 private:
  // Each code names its pattern, so that the compiler checks it against the
  // numbers and texts it is filled in with.
  std::string words_of(finding_code code) const {
    // Every case returns. Numbers come from n(k) and texts from text(k), where k is a place among
    // the finding's numbers. Which place holds what is set where the finding is made, so a change
    // there has to be matched in its case here.
    switch (code) {
      case finding_code::header_cut:
        return fill_in(info_msg::header_cut, n(0), number(record_header_size));
      case finding_code::no_tag:
        return info_msg::no_tag;
      case finding_code::size_too_large:
        return fill_in(info_msg::size_too_large, n(0), number(record_body_limit));
      case finding_code::tail_not_erased:
        return info_msg::tail_not_erased;
      case finding_code::not_erased_no_record:
        return info_msg::not_erased_no_record;
      // Each skipped code is worded as its damage plus where the walk resumed. erased_gap uses the
      // same sentence, with the erased-gap text where a damage would be.
      case finding_code::no_tag_skipped:
      case finding_code::size_too_large_skipped:
      case finding_code::tail_not_erased_skipped:
      case finding_code::not_erased_no_record_skipped:
      case finding_code::erased_gap: {
        // The damage (or the erased bytes), then where the walk went on: at
        // the record the finding is before.
        const std::uint64_t at = from_.records.offset_of(f_.record());
        // words_of is called again with the code damage_skipped gives for this one. The damage is
        // then worded from this same finding's numbers and record.
        const std::string damage = code == finding_code::erased_gap
                                       ? info_msg::erased_gap
                                       : words_of(damage_skipped(code));
        // damage is a local string, so its c_str stays valid through the whole fill_in call.
        return fill_in(info_msg::damage_skipped, damage.c_str(), number(at),
                       number(at - f_.offset()));
      }
      case finding_code::name_without_nul:
        return fill_in(info_msg::name_without_nul, number(record_name_size));
      case finding_code::empty_name:
        return info_msg::empty_name;
      case finding_code::body_cut:
        // counted returns a std::string whose c_str lives only until the end of this full
        // expression, which is long enough for fill_in.
        return fill_in(info_msg::body_cut, n(0), counted<info_msg::n_bytes>(record().size).c_str());
      case finding_code::program_size: {
        const record_info r = record();
        return fill_in(info_msg::program_size, number(converted_header_size),
                       number(r.program.lengths.text), number(r.program.lengths.data),
                       number(r.size));
      }
      case finding_code::bss_base: {
        const converted_fields p = record().program;
        return fill_in(info_msg::bss_base, number(p.bases.bss), number(device_data_base),
                       counted<info_msg::n_bytes>(p.lengths.data).c_str());
      }
      case finding_code::odd_text_base:
        return fill_in(info_msg::odd_text_base, number(record().program.bases.text));
      case finding_code::not_a_program_short:
        // The short-or-data reason is worded first and then placed inside the shared not_a_program
        // sentence, so the two codes differ only in that reason.
        return fill_in(
            info_msg::not_a_program,
            fill_in(info_msg::not_a_program_short, number(converted_header_size)).c_str());
      case finding_code::not_a_program_data:
        return fill_in(
            info_msg::not_a_program,
            fill_in(info_msg::not_a_program_data, n(0), number(device_data_base)).c_str());
      case finding_code::no_records:
        return info_msg::no_records;
      case finding_code::text_base:
      case finding_code::programs_disagree:
      case finding_code::programs_disagree_most:
        // All three compare a program's text base with where the image starts; start_words picks
        // the sentence.
        return start_words(code);
      case finding_code::past_address_space:
        // address_space_end - 1 is printed, so the message names the last address itself rather
        // than the one past it.
        return fill_in(info_msg::past_address_space, n(0), number(address_space_end - 1),
                       counted<info_msg::records_do>(n(1)).c_str());
      case finding_code::start_not_the_files:
        return fill_in(info_msg::start_not_the_files, n(0), text(2), n(1));
      case finding_code::lanes_differ:
        return info_msg::lanes_differ;
      case finding_code::lanes_behind_image:
        return info_msg::lanes_behind_image;
      case finding_code::lanes_short:
        return info_msg::lanes_short;
      case finding_code::lane_lengths:
        return fill_in(info_msg::lane_lengths, text(0), text(1));
      case finding_code::lanes_given_swapped:
        return fill_in(info_msg::lanes_given_swapped, text(0), text(1));
      case finding_code::unstable_bytes:
        // The singular pattern is used when n(1) is 1, the plural otherwise. n(3) is passed as
        // unsigned, since the compiler checks each argument's type against the pattern.
        return fill_in(n(1) == 1 ? info_msg::unstable_bytes[0] : info_msg::unstable_bytes[1],
                       text(0), n(1), n(2), static_cast<unsigned>(n(3)));
      case finding_code::image_larger_than_chips:
        return fill_in(info_msg::image_larger_than_chips, text(0), n(1));
      case finding_code::chip_too_small:
        return fill_in(info_msg::chip_too_small, n(0), n(1));
      case finding_code::lane_longer_than_chip:
        return fill_in(info_msg::lane_longer_than_chip, text(0), n(1), n(2));
      case finding_code::weak_bits:
        return weak_words();
      case finding_code::read_cut_short:
        return fill_in(info_msg::read_cut_short, text(0), counted<info_msg::n_bytes>(n(1)).c_str(),
                       counted<info_msg::n_bytes>(n(2)).c_str());
      case finding_code::chip_differs:
        return fill_in(info_msg::chip_differs, text(0), bytes_of(1));
      case finding_code::chip_behind_image:
        return fill_in(info_msg::chip_behind_image, text(0), bytes_of(1));
      case finding_code::chip_short:
        return fill_in(info_msg::chip_short, text(0), bytes_of(1));
      case finding_code::chip_not_given:
        // The chip named is the other lane from the one n(0) gives: an n(0) of 0 gives upper, so
        // lower is named.
        return fill_in(info_msg::chip_not_given, chip_name(other_lane(lane_of(0))), text(1));
      case finding_code::release_chip_blank:
        return fill_in(info_msg::release_chip_blank, text(0));
      case finding_code::release_chip_empty:
        return fill_in(info_msg::release_chip_empty, text(0));
      case finding_code::release_chip_explained:
        return fill_in(info_msg::release_chip_explained, text(0), bytes_of(1), text(2));
      case finding_code::release_chip_partly:
        return fill_in(info_msg::release_chip_partly, text(0), bytes_of(1), text(2),
                       counted<info_msg::n_bytes>(n(3)).c_str());
      case finding_code::release_chip_none:
        return fill_in(info_msg::release_chip_none, text(0), bytes_of(1), text(2),
                       counted<info_msg::n_bytes>(n(3)).c_str());
      case finding_code::release_chip_burned_over:
        return fill_in(info_msg::release_chip_burned_over, text(0), bytes_of(1), text(2), text(3));
      case finding_code::release_chip_other_lane:
        // The same number that bytes_of(1) reads also names the chip through lane_of(1), so the
        // bytes and the chip always agree.
        return fill_in(info_msg::release_chip_other_lane, text(0), bytes_of(1), text(2),
                       chip_name(lane_of(1)));
      case finding_code::release_chips_two:
        return fill_in(info_msg::release_chips_two, text(0), bytes_of(1), text(2), text(3),
                       bytes_of(4), text(5));
      case finding_code::release_chips_swapped:
        return fill_in(info_msg::release_chips_swapped, text(0), text(1), text(2));
      case finding_code::release_chips_one_lane:
        return fill_in(info_msg::release_chips_one_lane, bytes_of(0), text(1));
      case finding_code::record_without_file:
        return fill_in(info_msg::record_without_file, record().name);
      case finding_code::no_record_for_file:
        return fill_in(info_msg::no_record_for_file, text(0));
      case finding_code::other_bytes:
      case finding_code::other_size:
        return against_words(code);
      case finding_code::cannot_convert:
        return fill_in(info_msg::cannot_convert, record().name, text(0),
                       refusal_text(static_cast<refusal>(n(1))));
      case finding_code::source_not_a_file:
        return fill_in(info_msg::source_not_a_file, record().name, text(0));
      case finding_code::not_extracted_unsafe_name: {
        const record_info r = record();
        return fill_in(info_msg::unsafe_name, r.name, unsafe_name_reason(r.name));
      }
      case finding_code::not_extracted_exists: {
        const record_info r = record();
        // extracted_path builds the path shown from text(0) and the record's name, the same way in
        // each of the not_extracted cases that print a path.
        return fill_in(info_msg::exists, r.name, extracted_path(text(0), r.name).c_str());
      }
      case finding_code::not_extracted_not_a_file: {
        const record_info r = record();
        return fill_in(info_msg::not_a_file, r.name, extracted_path(text(0), r.name).c_str());
      }
      case finding_code::not_extracted_input: {
        const record_info r = record();
        return fill_in(info_msg::is_input, r.name, extracted_path(text(0), r.name).c_str(),
                       text(1));
      }
      case finding_code::not_extracted_listing: {
        const record_info r = record();
        return fill_in(info_msg::is_listing, r.name, extracted_path(text(0), r.name).c_str(),
                       text(1));
      }
      case finding_code::not_extracted_damaged:
        return fill_in(info_msg::damaged, record().name);
      case finding_code::not_extracted_same_name: {
        // n(0) is an index into the records, of the other record with this name; that record's
        // name and file offset are printed beside this one's.
        const std::size_t first = static_cast<std::size_t>(n(0));
        return fill_in(info_msg::same_name, record().name, from_.records[first].name,
                       number(from_.records.offset_of(first)));
      }
      case finding_code::read_as_binary:
        return fill_in(info_msg::read_as_binary, text(0),
                       format_name(static_cast<input_format>(n(1))), n(2), n(3), n(4));
    }
    // Reached only by a value that no case lists; the words are then empty.
    return {};
  }

  // The weak bits of a chip's reads, the first few of them listed.
  std::string weak_words() const {
    // The chip is the lane that the finding's image offset falls in.
    const lane chip = lane_of_offset(f_.offset());
    std::string listed;
    // n(1) is the total, n(3) how many are listed, and n(2) goes into each entry. Three numbers
    // per listed bit start at n(4): bit i reads n(4+3i) to n(6+3i), so the second bit uses n(7),
    // n(8) and n(9).
    for (std::size_t i = 0; i < n(3); ++i) {
      // The first entry gets no separator and each later one weak_bit_between, so the list reads
      // without a leading separator.
      listed += fill_in(info_msg::weak_bit, i == 0 ? "" : info_msg::weak_bit_between,
                        chip_name(chip), n(4 + 3 * i), n(5 + 3 * i), n(6 + 3 * i), n(2));
    }
    const std::string more =
        n(1) > n(3) ? fill_in(info_msg::weak_bits_more, n(1) - n(3)) : std::string();
    return fill_in(n(1) == 1 ? info_msg::weak_bits[0] : info_msg::weak_bits[1], text(0), n(1), n(2),
                   listed.c_str(), more.c_str());
  }

  // Where a program puts the start, against where the image starts.
  std::string start_words(finding_code code) const {
    const record_info r = record();
    const std::uint32_t text_base = r.program.bases.text;
    // puts is the start address a program with this text base gives, for the record's offset in
    // the image. All three sentences print it beside the text base.
    const std::uint32_t puts = start_for_text_base(text_base, r.offset);
    if (code == finding_code::text_base) {
      // Only text_base derives a second base, from n(0) at this record's offset, to set beside the
      // program's own base and record_text_offset.
      return fill_in(info_msg::text_base, number(text_base), number(record_text_offset),
                     number(text_base_at(static_cast<std::uint32_t>(n(0)), r.offset)),
                     number(puts));
    }
    // programs_disagree names one other program by text(0). The _most variant instead gives three
    // counts and its text at place 3.
    if (code == finding_code::programs_disagree) {
      return fill_in(info_msg::programs_disagree, number(text_base), number(puts), text(0), n(1));
    }
    return fill_in(info_msg::programs_disagree_most, number(text_base), number(puts), n(0), n(1),
                   n(2), text(3));
  }

  // A body that differs from its file's bytes, at the first that does.
  std::string against_words(finding_code code) const {
    const record_info r = record();
    // The finding's offset is in the image. Subtracting the record's offset and its header gives
    // the place in the body: a record at 0x400 whose first differing byte is at 0x400 +
    // record_header_size + 12 gives 12.
    const std::string part = part_at(r, f_.offset() - r.offset - record_header_size);
    if (code == finding_code::other_bytes) {
      return fill_in(info_msg::other_bytes, r.name, text(0), part.c_str());
    }
    // other_size also gives the record's size in bytes beside the file's text and n(1), with the
    // same place in the body.
    return fill_in(info_msg::other_size, r.name, counted<info_msg::n_bytes>(r.size).c_str(),
                   text(0), n(1), part.c_str());
  }

  // The record the finding is before: behind the whole ones, the one cut
  // short.
  record_info record() const {
    // f_.record() is the index of the record the finding is before. An index of records.size() or
    // more is read from cut, which must then hold a record because it is dereferenced unchecked.
    const std::size_t i = f_.record();
    return i < from_.records.size() ? from_.records[i] : *from_.cut;
  }
  // The k-th number of this finding, read from the shared findings store through the finding's own
  // numbers.
  unsigned long long n(std::size_t k) const { return from_.found.number(f_.numbers(), k); }
  // A lane a number gives (parity_of), and the bytes it holds in words.
  lane lane_of(std::size_t k) const { return n(k) == 0 ? lane::upper : lane::lower; }
  const char* bytes_of(std::size_t k) const {
    // upper's bytes are worded as release_even, lower's as release_odd.
    return lane_of(k) == lane::upper ? info_msg::release_even : info_msg::release_odd;
  }
  // The number at k is an index into the findings' texts. The pointer stays valid while found
  // keeps that string.
  const char* text(std::size_t k) const { return from_.found.text_of(n(k)).c_str(); }

  const finding& f_;
  const finding_source& from_;
};

}  // namespace

// Skipped codes give the same name as their damage, so a JSON reader sees one kind for both.
const char* finding_name(finding_code code) { return entry_of(finding_entries, code).json; }

std::string finding_words(const finding& f, const finding_source& from) {
  // A fresh wording for each finding; nothing is kept between calls.
  return wording(f, from).words();
}

}  // namespace brenlo::info
