#pragma once
// The enums both printers show, each in one table: its value, its JSON name
// and its words (the text's pattern, which the text printer fills in). The
// order of each table is checked against its enum when the tool is
// compiled, so that the two printers cannot drift apart.

#include <cstddef>
#include <iterator>

#include "checks/address_check.h"
#include "checks/label_checksum.h"
#include "checks/releases.h"
#include "diagnosis/lane_report.h"
#include "report/report_messages.h"
#include "where/where_answer.h"

namespace brenlo::info {

template <typename E>
struct enum_entry {
  E value;
  const char* json;
  const char* words;
};

// Whether the table holds every value of the enum up to last, in order.
template <typename E, std::size_t N>
constexpr bool in_enum_order(const enum_entry<E> (&table)[N], E last) {
  if (N != static_cast<std::size_t>(last) + 1) return false;
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i].value != static_cast<E>(i)) return false;
  }
  return true;
}

template <typename E, std::size_t N>
constexpr const enum_entry<E>& entry_of(const enum_entry<E> (&table)[N], E value) {
  return table[static_cast<std::size_t>(value)];
}

inline constexpr enum_entry<cause_kind> cause_entries[] = {
    {cause_kind::swapped, "swapped", info_msg::cause_swapped},
    {cause_kind::blank, "blank", info_msg::cause_blank},
    {cause_kind::address_line, "address-line", info_msg::cause_address_line},
    {cause_kind::data_line, "data-line", info_msg::cause_data_line},
    {cause_kind::bits_cleared, "bits-cleared", info_msg::cause_bits_cleared},
    {cause_kind::bits_set, "bits-set", info_msg::cause_bits_set},
    {cause_kind::unexplained, "unexplained", info_msg::cause_unexplained},
    {cause_kind::same_chip, "same-chip", info_msg::cause_same_chip},
    {cause_kind::interrupted, "interrupted", info_msg::cause_interrupted},
    {cause_kind::short_read, "short", info_msg::cause_short},
    {cause_kind::mirrored, "mirrored", info_msg::cause_mirrored},
    {cause_kind::fill, "fill", info_msg::cause_fill},
    {cause_kind::address_lines_swapped, "address-lines-swapped",
     info_msg::cause_address_lines_swapped},
    {cause_kind::address_lines_shorted, "address-lines-shorted",
     info_msg::cause_address_lines_shorted},
    {cause_kind::data_lines_swapped, "data-lines-swapped", info_msg::cause_data_lines_swapped},
    {cause_kind::data_address_short, "data-address-short", info_msg::cause_data_address_short},
    {cause_kind::whole_image, "whole-image", info_msg::cause_whole_image},
    {cause_kind::inverted, "inverted", info_msg::cause_inverted},
    {cause_kind::shifted, "shifted", info_msg::cause_shifted_up},
    {cause_kind::other_lane, "other-lane", info_msg::cause_other_lane},
    {cause_kind::charge_loss, "charge-loss", info_msg::cause_charge_loss},
    {cause_kind::burned_over, "burned-over", info_msg::cause_burned_over},
    {cause_kind::programmer_blocks, "programmer-blocks", info_msg::cause_block_start},
    {cause_kind::one_value, "one-value", info_msg::cause_one_value},
};
static_assert(in_enum_order(cause_entries, cause_kind::one_value));

// Where in the programmer's blocks the differences lie.
inline constexpr enum_entry<block_place> block_place_entries[] = {
    {block_place::start, "start", info_msg::cause_block_start},
    {block_place::end, "end", info_msg::cause_block_end},
    {block_place::every_other, "every-other", info_msg::cause_block_every_other},
};
static_assert(in_enum_order(block_place_entries, block_place::every_other));

inline constexpr enum_entry<place_part> place_entries[] = {
    {place_part::header, "header", info_msg::where_header},
    {place_part::program_header, "program-header", info_msg::where_program_header},
    {place_part::text, "text", info_msg::where_text},
    {place_part::data, "data", info_msg::where_data},
    {place_part::bss, "bss", info_msg::where_bss},
    {place_part::stored_data, "stored-data", info_msg::where_stored_data},
    {place_part::body, "body", info_msg::where_body},
    {place_part::pad, "pad", info_msg::where_pad},
    {place_part::bss_end, "bss-end", info_msg::where_bss_end},
};
static_assert(in_enum_order(place_entries, place_part::bss_end));

inline constexpr enum_entry<start_source> start_entries[] = {
    {start_source::given, "given", info_msg::summary_start_given},
    {start_source::program, "program", info_msg::summary_start_program},
    {start_source::assumed, "assumed", info_msg::summary_start_assumed},
};
static_assert(in_enum_order(start_entries, start_source::assumed));

// What the chips hold together; no line where a chip holds no lane exactly
// (each chip's line says what it holds).
inline constexpr enum_entry<release_verdict> release_verdict_entries[] = {
    {release_verdict::one_release, "one-release", info_msg::release_both},
    {release_verdict::swapped, "swapped", info_msg::release_both_swapped},
    {release_verdict::two_releases, "two-releases", info_msg::release_two},
    {release_verdict::one_lane_twice, "one-lane-twice", info_msg::release_one_lane},
    {release_verdict::unmatched, "unmatched", nullptr},
    {release_verdict::one_chip, "one-chip", info_msg::release_one_chip},
};
static_assert(in_enum_order(release_verdict_entries, release_verdict::one_chip));

// What a chip holds of the releases (JSON null for a chip not given).
inline constexpr enum_entry<release_match> release_match_entries[] = {
    {release_match::exact, "exact", info_msg::release_exact},
    {release_match::explained, "explained", info_msg::release_explained},
    {release_match::partly, "partly", info_msg::release_partly},
    {release_match::none, "none", info_msg::release_none},
    {release_match::blank, "blank", info_msg::release_blank},
    {release_match::not_given, "not-given", info_msg::release_not_given},
    {release_match::burned_over, "burned-over", info_msg::release_burned_over},
};
static_assert(in_enum_order(release_match_entries, release_match::burned_over));

// --checksum: the sums of a label's conventions, and what each is over.
inline constexpr enum_entry<sum_kind> sum_kind_entries[] = {
    {sum_kind::byte_16, "byte-sum-16", info_msg::sum_byte_16},
    {sum_kind::byte_32, "byte-sum-32", info_msg::sum_byte_32},
    {sum_kind::word_high_16, "word-sum-16-high-first", info_msg::sum_word_high_16},
    {sum_kind::word_low_16, "word-sum-16-low-first", info_msg::sum_word_low_16},
    {sum_kind::word_high_32, "word-sum-32-high-first", info_msg::sum_word_high_32},
    {sum_kind::word_low_32, "word-sum-32-low-first", info_msg::sum_word_low_32},
    {sum_kind::crc32, "crc32", info_msg::sum_crc32},
};
static_assert(in_enum_order(sum_kind_entries, last_sum_kind));

inline constexpr enum_entry<sum_over> sum_over_entries[] = {
    {sum_over::upper, "upper", info_msg::sum_over_upper},
    {sum_over::lower, "lower", info_msg::sum_over_lower},
    {sum_over::pair, "pair", info_msg::sum_over_pair},
};
static_assert(in_enum_order(sum_over_entries, last_sum_over));

}  // namespace brenlo::info
