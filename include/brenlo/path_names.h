#pragma once
// Path names as the device's tools write them: "\\", "/" and ":" all separate
// components, and the extension is the text after the first dot of the last
// component. Letters A-Z compare equal to a-z, every other byte as it is.
// brenlo names its records, listings and lanes by these rules, and
// brenlo-info finds them again by the same.

#include <cstddef>
#include <string>
#include <string_view>

namespace brenlo {

// a-z as A-Z; every other byte as it is.
inline unsigned char fold_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool is_path_separator(char c);

// The text behind the last separator (the whole path if there is none).
const char* last_component(const char* path);

// Like last_component, but "." and ".." count as no name: for them the
// empty text at the end of the path is returned.
const char* base_name(const char* path);

// The text after the first dot of the base name, or its empty end.
const char* name_extension(const char* path);

// Whether the file is a program for the device: its extension is "APL" in
// any case. brenlo converts such a file unless relocation is off; the
// reader takes a record for a converted program only when its name says so.
bool is_program_file(const char* path);

// Equal when the two texts differ at most in the case of the letters A-Z.
bool equal_ignoring_case(const char* a, const char* b);

// The text with a-z as A-Z: a key under which names equal_ignoring_case
// calls equal are one.
std::string folded_name(std::string name);
// The order of folded names: those equal_ignoring_case calls equal stand
// together.
bool less_ignoring_case(std::string_view a, std::string_view b);

// The symbol listing of a program: its base name up to the first dot, then
// ".SYM" (blink.apl gives blink.SYM). listing_stem_length is the part of
// the base name it keeps.
inline constexpr char listing_extension[] = ".SYM";
std::size_t listing_stem_length(const char* base_name);
std::string listing_name(const char* program_name);

// The image and its two byte lanes: "ZK" + FILE or FLASH + the extension.
inline constexpr char image_extension[] = "ABS";
inline constexpr char upper_lane_extension[] = "UPR";  // bytes at even offsets
inline constexpr char lower_lane_extension[] = "LWR";  // bytes at odd offsets

enum class image_part { image, upper_lane, lower_lane };

// The output file's name for one run's image name ("FILE" or "FLASH").
std::string output_name(const char* image_name, image_part part);

// Which part a file holds by its extension, in any case: a lane file is
// told by "UPR" or "LWR", anything else is taken for an image.
image_part part_by_name(const char* path);

}  // namespace brenlo
