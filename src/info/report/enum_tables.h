#pragma once
// The enums both printers show, each in one table: its value and its JSON
// name. The order of each table is checked against its enum when the tool
// is compiled, so that the two printers cannot drift apart. The text's words
// are named where each value is printed, with the numbers and texts they
// are filled in with, so that the compiler checks the pattern against them.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "checks/address_check.h"
#include "checks/label_checksum.h"
#include "checks/releases.h"
#include "diagnosis/lane_report.h"
#include "diff/release_diff.h"
#include "walk/hex_reader.h"
#include "where/stack_trace.h"
#include "where/where_answer.h"

namespace brenlo::info {

template <typename E>
struct enum_entry {
  E value;
  const char* json;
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
    {cause_kind::swapped, "swapped"},
    {cause_kind::blank, "blank"},
    {cause_kind::address_line, "address-line"},
    {cause_kind::data_line, "data-line"},
    {cause_kind::bits_cleared, "bits-cleared"},
    {cause_kind::bits_set, "bits-set"},
    {cause_kind::unexplained, "unexplained"},
    {cause_kind::same_chip, "same-chip"},
    {cause_kind::interrupted, "interrupted"},
    {cause_kind::short_read, "short"},
    {cause_kind::mirrored, "mirrored"},
    {cause_kind::fill, "fill"},
    {cause_kind::address_lines_swapped, "address-lines-swapped"},
    {cause_kind::address_lines_shorted, "address-lines-shorted"},
    {cause_kind::data_lines_swapped, "data-lines-swapped"},
    {cause_kind::data_address_short, "data-address-short"},
    {cause_kind::whole_image, "whole-image"},
    {cause_kind::inverted, "inverted"},
    {cause_kind::shifted, "shifted"},
    {cause_kind::other_lane, "other-lane"},
    {cause_kind::charge_loss, "charge-loss"},
    {cause_kind::burned_over, "burned-over"},
    {cause_kind::programmer_blocks, "programmer-blocks"},
    {cause_kind::one_value, "one-value"},
};
static_assert(in_enum_order(cause_entries, cause_kind::one_value));

// Where in the programmer's blocks the differences lie.
inline constexpr enum_entry<block_place> block_place_entries[] = {
    {block_place::start, "start"},
    {block_place::end, "end"},
    {block_place::every_other, "every-other"},
};
static_assert(in_enum_order(block_place_entries, block_place::every_other));

inline constexpr enum_entry<place_part> place_entries[] = {
    {place_part::header, "header"},   {place_part::program_header, "program-header"},
    {place_part::text, "text"},       {place_part::data, "data"},
    {place_part::bss, "bss"},         {place_part::stored_data, "stored-data"},
    {place_part::body, "body"},       {place_part::pad, "pad"},
    {place_part::bss_end, "bss-end"},
};
static_assert(in_enum_order(place_entries, place_part::bss_end));

inline constexpr enum_entry<start_source> start_entries[] = {
    {start_source::given, "given"},
    {start_source::program, "program"},
    {start_source::assumed, "assumed"},
    {start_source::file, "file"},
};
static_assert(in_enum_order(start_entries, start_source::file));

// An input's format (walk/hex_reader.h).
inline constexpr enum_entry<input_format> format_entries[] = {
    {input_format::binary, "binary"},
    {input_format::intel_hex, "intel-hex"},
    {input_format::s_records, "s-records"},
};
static_assert(in_enum_order(format_entries, last_input_format));

// What the chips hold together; no line where a chip holds no lane exactly
// (each chip's line says what it holds).
inline constexpr enum_entry<release_verdict> release_verdict_entries[] = {
    {release_verdict::one_release, "one-release"},
    {release_verdict::swapped, "swapped"},
    {release_verdict::two_releases, "two-releases"},
    {release_verdict::one_lane_twice, "one-lane-twice"},
    {release_verdict::unmatched, "unmatched"},
    {release_verdict::one_chip, "one-chip"},
};
static_assert(in_enum_order(release_verdict_entries, release_verdict::one_chip));

// What a chip holds of the releases (JSON null for a chip not given).
inline constexpr enum_entry<release_match> release_match_entries[] = {
    {release_match::exact, "exact"},
    {release_match::explained, "explained"},
    {release_match::partly, "partly"},
    {release_match::none, "none"},
    {release_match::blank, "blank"},
    {release_match::not_given, "not-given"},
    {release_match::burned_over, "burned-over"},
};
static_assert(in_enum_order(release_match_entries, release_match::burned_over));

// --checksum: the sums of a label's conventions, and what each is over.
inline constexpr enum_entry<sum_kind> sum_kind_entries[] = {
    {sum_kind::byte_16, "byte-sum-16"},
    {sum_kind::byte_32, "byte-sum-32"},
    {sum_kind::word_high_16, "word-sum-16-high-first"},
    {sum_kind::word_low_16, "word-sum-16-low-first"},
    {sum_kind::word_high_32, "word-sum-32-high-first"},
    {sum_kind::word_low_32, "word-sum-32-low-first"},
    {sum_kind::crc32, "crc32"},
};
static_assert(in_enum_order(sum_kind_entries, last_sum_kind));

inline constexpr enum_entry<sum_over> sum_over_entries[] = {
    {sum_over::upper, "upper"},
    {sum_over::lower, "lower"},
    {sum_over::pair, "pair"},
};
static_assert(in_enum_order(sum_over_entries, last_sum_over));

// What --diff finds of a record of the old image or the new.
inline constexpr enum_entry<record_change> record_change_entries[] = {
    {record_change::added, "added"},
    {record_change::removed, "removed"},
    {record_change::changed, "changed"},
    {record_change::unchanged, "unchanged"},
};
static_assert(in_enum_order(record_change_entries, record_change::unchanged));

// Each field a diff names, by its JSON name (as in "parts").
inline constexpr enum_entry<record_field> field_entries[] = {
    {record_field::name, "name"}, {record_field::name_rest, "name-rest"},
    {record_field::time, "time"}, {record_field::size, "size"},
    {record_field::pad, "pad"},
};
static_assert(in_enum_order(field_entries, record_field::pad));

// --stack: the frame the dump starts with (JSON: frame_name's).
inline constexpr enum_entry<frame_kind> frame_entries[] = {
    {frame_kind::none, "none"},
    {frame_kind::bus, "bus"},
    {frame_kind::address, "address"},
    {frame_kind::other, "other"},
};
static_assert(in_enum_order(frame_entries, frame_kind::other));

// The JSON names are --frame's words.
constexpr bool frame_names_agree() {
  if (std::size(frame_names) != std::size(frame_entries)) return false;
  for (std::size_t i = 0; i < std::size(frame_names); ++i) {
    if (frame_names[i].first != frame_entries[i].value ||
        std::string_view(frame_names[i].second) != frame_entries[i].json) {
      return false;
    }
  }
  return true;
}
static_assert(frame_names_agree());

// The space of a bus or address error's access, by its function code.
inline constexpr enum_entry<access_space> access_space_entries[] = {
    {access_space::reserved_0, "reserved"},
    {access_space::user_data, "user-data"},
    {access_space::user_program, "user-program"},
    {access_space::reserved_3, "reserved"},
    {access_space::reserved_4, "reserved"},
    {access_space::supervisor_data, "supervisor-data"},
    {access_space::supervisor_program, "supervisor-program"},
    {access_space::cpu_space, "cpu"},
};
static_assert(in_enum_order(access_space_entries, access_space::cpu_space));

inline constexpr enum_entry<register_fit> register_fit_entries[] = {
    {register_fit::fits, "fits"},     {register_fit::inside, "inside"},
    {register_fit::no_fit, "no-fit"}, {register_fit::no_text, "no-text"},
    {register_fit::odd_pc, "odd-pc"},
};
static_assert(in_enum_order(register_fit_entries, register_fit::odd_pc));

inline constexpr enum_entry<chain_end> chain_end_entries[] = {
    {chain_end::zero, "zero"},         {chain_end::outside, "outside"},
    {chain_end::no_frame, "no-frame"}, {chain_end::not_higher, "not-higher"},
    {chain_end::joins, "joins"},
};
static_assert(in_enum_order(chain_end_entries, chain_end::joins));

}  // namespace brenlo::info
