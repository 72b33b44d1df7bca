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
#include "walk/walk_messages.h"

namespace brenlo::info {

namespace {

// A damage skipped is said as the damage, then where the walk went on.
inline constexpr enum_entry<finding_code> finding_entries[] = {
    {finding_code::header_cut, "header-cut", info_msg::header_cut},
    {finding_code::no_tag, "no-tag", info_msg::no_tag},
    {finding_code::no_tag_skipped, "no-tag", info_msg::damage_skipped},
    {finding_code::size_too_large, "size-too-large", info_msg::size_too_large},
    {finding_code::size_too_large_skipped, "size-too-large", info_msg::damage_skipped},
    {finding_code::tail_not_erased, "tail-not-erased", info_msg::tail_not_erased},
    {finding_code::tail_not_erased_skipped, "tail-not-erased", info_msg::damage_skipped},
    {finding_code::not_erased_no_record, "not-erased-no-record", info_msg::not_erased_no_record},
    {finding_code::not_erased_no_record_skipped, "not-erased-no-record", info_msg::damage_skipped},
    {finding_code::name_without_nul, "name-without-nul", info_msg::name_without_nul},
    {finding_code::empty_name, "empty-name", info_msg::empty_name},
    {finding_code::body_cut, "body-cut", info_msg::body_cut},
    {finding_code::program_cut, "program-cut", info_msg::program_cut},
    {finding_code::program_size, "program-size", info_msg::program_size},
    {finding_code::data_base, "data-base", info_msg::data_base},
    {finding_code::bss_base, "bss-base", info_msg::bss_base},
    {finding_code::odd_text_base, "odd-text-base", info_msg::odd_text_base},
    {finding_code::no_records, "no-records", info_msg::no_records},
    {finding_code::text_base, "text-base", info_msg::text_base},
    {finding_code::programs_disagree, "programs-disagree", info_msg::programs_disagree},
    {finding_code::programs_disagree_most, "programs-disagree", info_msg::programs_disagree_most},
    {finding_code::past_address_space, "past-address-space", info_msg::past_address_space},
    {finding_code::lanes_differ, "lanes-differ", info_msg::lanes_differ},
    {finding_code::lanes_behind_image, "lanes-behind-image", info_msg::lanes_behind_image},
    {finding_code::lanes_short, "lanes-short", info_msg::lanes_short},
    {finding_code::lane_lengths, "lane-lengths", info_msg::lane_lengths},
    {finding_code::lanes_given_swapped, "lanes-given-swapped", info_msg::lanes_given_swapped},
    {finding_code::unstable_bytes, "unstable-bytes", info_msg::unstable_bytes[1]},
    {finding_code::image_larger_than_chips, "image-larger-than-chips",
     info_msg::image_larger_than_chips},
    {finding_code::chip_too_small, "chip-too-small", info_msg::chip_too_small},
    {finding_code::lane_longer_than_chip, "lane-longer-than-chip", info_msg::lane_longer_than_chip},
    {finding_code::read_cut_short, "read-cut-short", info_msg::read_cut_short},
    {finding_code::weak_bits, "weak-bits", info_msg::weak_bits[1]},
    {finding_code::chip_differs, "chip-differs", info_msg::chip_differs},
    {finding_code::chip_behind_image, "chip-behind-image", info_msg::chip_behind_image},
    {finding_code::chip_short, "chip-short", info_msg::chip_short},
    {finding_code::chip_not_given, "chip-not-given", info_msg::chip_not_given},
    {finding_code::release_chip_blank, "release-chip-blank", info_msg::release_chip_blank},
    {finding_code::release_chip_empty, "release-chip-empty", info_msg::release_chip_empty},
    {finding_code::release_chip_explained, "release-chip-explained",
     info_msg::release_chip_explained},
    {finding_code::release_chip_partly, "release-chip-partly", info_msg::release_chip_partly},
    {finding_code::release_chip_none, "release-chip-none", info_msg::release_chip_none},
    {finding_code::release_chip_other_lane, "release-chip-other-lane",
     info_msg::release_chip_other_lane},
    {finding_code::release_chip_burned_over, "release-chip-burned-over",
     info_msg::release_chip_burned_over},
    {finding_code::release_chips_two, "release-chips-two", info_msg::release_chips_two},
    {finding_code::release_chips_swapped, "release-chips-swapped", info_msg::release_chips_swapped},
    {finding_code::release_chips_one_lane, "release-chips-one-lane",
     info_msg::release_chips_one_lane},
    {finding_code::record_without_file, "record-without-file", info_msg::record_without_file},
    {finding_code::no_record_for_file, "no-record-for-file", info_msg::no_record_for_file},
    {finding_code::other_bytes, "other-bytes", info_msg::other_bytes},
    {finding_code::other_size, "other-size", info_msg::other_size},
    {finding_code::cannot_convert, "cannot-convert", info_msg::cannot_convert},
    {finding_code::source_not_a_file, "source-not-a-file", info_msg::source_not_a_file},
    {finding_code::not_extracted_unsafe_name, "not-extracted-unsafe-name", info_msg::unsafe_name},
    {finding_code::not_extracted_exists, "not-extracted-exists", info_msg::exists},
    {finding_code::not_extracted_not_a_file, "not-extracted-not-a-file", info_msg::not_a_file},
    {finding_code::not_extracted_input, "not-extracted-input", info_msg::is_input},
    {finding_code::not_extracted_listing, "not-extracted-listing", info_msg::is_listing},
    {finding_code::not_extracted_damaged, "not-extracted-damaged", info_msg::damaged},
    {finding_code::not_extracted_same_name, "not-extracted-same-name", info_msg::same_name},
};
static_assert(in_enum_order(finding_entries, last_finding_code));

class wording {
 public:
  wording(const finding& f, const finding_source& from) : f_(f), from_(from) {}

  std::string words() const { return words_of(f_.code()); }

 private:
  std::string words_of(finding_code code) const {
    const char* pattern = entry_of(finding_entries, code).words;
    switch (code) {
      case finding_code::header_cut:
        return fill_in(pattern, n(0), number(record_header_size));
      case finding_code::size_too_large:
        return fill_in(pattern, n(0), number(record_body_limit));
      case finding_code::no_tag_skipped:
      case finding_code::size_too_large_skipped:
      case finding_code::tail_not_erased_skipped:
      case finding_code::not_erased_no_record_skipped: {
        // The walk went on at the record the finding is before.
        const std::uint64_t at = from_.records.offset_of(f_.record());
        return fill_in(pattern, words_of(damage_skipped(code)).c_str(), number(at),
                       number(at - f_.offset()));
      }
      case finding_code::name_without_nul:
        return fill_in(pattern, number(record_name_size));
      case finding_code::body_cut:
        return fill_in(pattern, n(0), counted(info_msg::n_bytes, record().size).c_str());
      case finding_code::program_cut:
        return fill_in(pattern, number(converted_header_size));
      case finding_code::program_size: {
        const record_info r = record();
        return fill_in(pattern, number(converted_header_size), number(r.program.lengths.text),
                       number(r.program.lengths.data), number(r.size));
      }
      case finding_code::data_base:
        return fill_in(pattern, number(record().program.bases.data), number(device_data_base));
      case finding_code::bss_base: {
        const converted_fields p = record().program;
        return fill_in(pattern, number(p.bases.bss), number(device_data_base),
                       counted(info_msg::n_bytes, p.lengths.data).c_str());
      }
      case finding_code::odd_text_base:
        return fill_in(pattern, number(record().program.bases.text));
      case finding_code::text_base:
      case finding_code::programs_disagree:
      case finding_code::programs_disagree_most:
        return start_words(code, pattern);
      case finding_code::past_address_space:
        return fill_in(pattern, n(0), number(address_space_end - 1),
                       counted(info_msg::records_do, n(1)).c_str());
      case finding_code::lane_lengths:
      case finding_code::lanes_given_swapped:
        return fill_in(pattern, text(0), text(1));
      case finding_code::unstable_bytes:
        return fill_in(info_msg::unstable_bytes[n(1) == 1 ? 0 : 1], text(0), n(1), n(2),
                       static_cast<unsigned>(n(3)));
      case finding_code::image_larger_than_chips:
        return fill_in(pattern, text(0), n(1));
      case finding_code::chip_too_small:
        return fill_in(pattern, n(0), n(1));
      case finding_code::lane_longer_than_chip:
        return fill_in(pattern, text(0), n(1), n(2));
      case finding_code::weak_bits:
        return weak_words();
      case finding_code::read_cut_short:
        return fill_in(pattern, text(0), counted(info_msg::n_bytes, n(1)).c_str(),
                       counted(info_msg::n_bytes, n(2)).c_str());
      case finding_code::chip_differs:
      case finding_code::chip_behind_image:
      case finding_code::chip_short:
        return fill_in(pattern, text(0), bytes_of(1));
      case finding_code::chip_not_given:
        return fill_in(pattern, chip_name(other_lane(lane_of(0))), text(1));
      case finding_code::release_chip_blank:
      case finding_code::release_chip_empty:
        return fill_in(pattern, text(0));
      case finding_code::release_chip_explained:
        return fill_in(pattern, text(0), bytes_of(1), text(2));
      case finding_code::release_chip_partly:
      case finding_code::release_chip_none:
        return fill_in(pattern, text(0), bytes_of(1), text(2),
                       counted(info_msg::n_bytes, n(3)).c_str());
      case finding_code::release_chip_burned_over:
        return fill_in(pattern, text(0), bytes_of(1), text(2), text(3));
      case finding_code::release_chip_other_lane:
        return fill_in(pattern, text(0), bytes_of(1), text(2), chip_name(lane_of(1)));
      case finding_code::release_chips_two:
        return fill_in(pattern, text(0), bytes_of(1), text(2), text(3), bytes_of(4), text(5));
      case finding_code::release_chips_swapped:
        return fill_in(pattern, text(0), text(1), text(2));
      case finding_code::release_chips_one_lane:
        return fill_in(pattern, bytes_of(0), text(1));
      case finding_code::record_without_file:
      case finding_code::not_extracted_damaged:
        return fill_in(pattern, record().name);
      case finding_code::no_record_for_file:
        return fill_in(pattern, text(0));
      case finding_code::other_bytes:
      case finding_code::other_size:
        return against_words(code, pattern);
      case finding_code::cannot_convert:
        return fill_in(pattern, record().name, text(0), refusal_text(static_cast<refusal>(n(1))));
      case finding_code::source_not_a_file:
        return fill_in(pattern, record().name, text(0));
      case finding_code::not_extracted_unsafe_name: {
        const record_info r = record();
        return fill_in(pattern, r.name, unsafe_name_reason(r.name));
      }
      case finding_code::not_extracted_exists:
      case finding_code::not_extracted_not_a_file: {
        const record_info r = record();
        return fill_in(pattern, r.name, extracted_path(text(0), r.name).c_str());
      }
      case finding_code::not_extracted_input:
      case finding_code::not_extracted_listing: {
        const record_info r = record();
        return fill_in(pattern, r.name, extracted_path(text(0), r.name).c_str(), text(1));
      }
      case finding_code::not_extracted_same_name: {
        const std::size_t first = static_cast<std::size_t>(n(0));
        return fill_in(pattern, record().name, from_.records[first].name,
                       number(from_.records.offset_of(first)));
      }
      default:
        // The rest have no numbers.
        return pattern;
    }
  }

  // The weak bits of a chip's reads, the first few of them listed.
  std::string weak_words() const {
    const lane chip = lane_of_offset(f_.offset());
    std::string listed;
    for (std::size_t i = 0; i < n(3); ++i) {
      listed += fill_in(info_msg::weak_bit, i == 0 ? "" : info_msg::weak_bit_between,
                        chip_name(chip), n(4 + 3 * i), n(5 + 3 * i), n(6 + 3 * i), n(2));
    }
    const std::string more =
        n(1) > n(3) ? fill_in(info_msg::weak_bits_more, n(1) - n(3)) : std::string();
    return fill_in(info_msg::weak_bits[n(1) == 1 ? 0 : 1], text(0), n(1), n(2), listed.c_str(),
                   more.c_str());
  }

  // Where a program puts the start, against where the image starts.
  std::string start_words(finding_code code, const char* pattern) const {
    const record_info r = record();
    const std::uint32_t text_base = r.program.bases.text;
    const std::uint32_t puts = start_for_text_base(text_base, r.offset);
    if (code == finding_code::text_base) {
      return fill_in(pattern, number(text_base), number(record_text_offset),
                     number(text_base_at(static_cast<std::uint32_t>(n(0)), r.offset)),
                     number(puts));
    }
    if (code == finding_code::programs_disagree) {
      return fill_in(pattern, number(text_base), number(puts), text(0), n(1));
    }
    return fill_in(pattern, number(text_base), number(puts), n(0), n(1), n(2), text(3));
  }

  // A body that differs from its file's bytes, at the first that does.
  std::string against_words(finding_code code, const char* pattern) const {
    const record_info r = record();
    const std::string part = part_at(r, f_.offset() - r.offset - record_header_size);
    if (code == finding_code::other_bytes) {
      return fill_in(pattern, r.name, text(0), part.c_str());
    }
    return fill_in(pattern, r.name, counted(info_msg::n_bytes, r.size).c_str(), text(0), n(1),
                   part.c_str());
  }

  // The record the finding is before: behind the whole ones, the one cut
  // short.
  record_info record() const {
    const std::size_t i = f_.record();
    return i < from_.records.size() ? from_.records[i] : *from_.cut;
  }
  unsigned long long n(std::size_t k) const { return from_.found.number(f_.numbers(), k); }
  // A lane a number gives (parity_of), and the bytes it holds in words.
  lane lane_of(std::size_t k) const { return n(k) == 0 ? lane::upper : lane::lower; }
  const char* bytes_of(std::size_t k) const {
    return lane_of(k) == lane::upper ? info_msg::release_even : info_msg::release_odd;
  }
  const char* text(std::size_t k) const { return from_.found.text_of(n(k)).c_str(); }

  const finding& f_;
  const finding_source& from_;
};

}  // namespace

const char* finding_name(finding_code code) { return entry_of(finding_entries, code).json; }

std::string finding_words(const finding& f, const finding_source& from) {
  return wording(f, from).words();
}

}  // namespace brenlo::info
