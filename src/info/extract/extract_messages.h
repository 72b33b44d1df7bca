#pragma once
// What -x says of a record it does not write, behind the record's offset.

namespace brenlo::info_msg {

// --extract.
inline constexpr char unsafe_name[] = "record %s: not extracted: the name %s";
inline constexpr char exists[] = "record %s: not extracted: %s exists (--force replaces it)";
inline constexpr char not_a_file[] =
    "record %s: not extracted: %s is there and is no file (--force replaces only files and "
    "links)";
inline constexpr char is_input[] = "record %s: not extracted: %s is the input %s";
inline constexpr char is_listing[] =
    "record %s: not extracted: %s is a listing this run looks for in %s";
inline constexpr char damaged[] = "record %s: not extracted: the record is damaged";
inline constexpr char same_name[] =
    "record %s: not extracted: the record %s at %llx has the same name";

}  // namespace brenlo::info_msg
