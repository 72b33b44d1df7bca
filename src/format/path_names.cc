/*
 * Handles paths given as C strings: it finds the last component after any backslash, slash or
 * colon, takes its extension, and compares names through fold_letter, ignoring case. base_name
 * feeds name_extension, which in turn feeds is_program_file and part_by_name. listing_name and
 * output_name build the names of derived files.
 */
#include "brenlo/path_names.h"

#include <algorithm>
#include <cstring>

namespace brenlo {

bool is_path_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

const char* last_component(const char* path) {
  const char* start = path;
  for (const char* p = path; *p != '\0'; ++p) {
    // start moves past every separator, so a trailing separator gives an empty component: "A:B/"
    // returns "".
    if (is_path_separator(*p)) start = p + 1;
  }
  return start;
}

const char* base_name(const char* path) {
  const char* name = last_component(path);
  // "." and ".." yield the empty string at their own end, as if there were no name.
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
    return name + std::strlen(name);
  }
  return name;
}

const char* name_extension(const char* path) {
  const char* p = base_name(path);
  while (*p != '\0' && *p != '.') ++p;
  return *p == '.' ? p + 1 : p;
}

bool is_program_file(const char* path) { return equal_ignoring_case(name_extension(path), "APL"); }

bool equal_ignoring_case(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  for (; *x != '\0' && fold_letter(*x) == fold_letter(*y); ++x, ++y) {
  }
  // Equal only where both strings end at the same place with every folded byte matching.
  return *x == '\0' && *y == '\0';
}

std::string folded_name(std::string name) {
  for (char& c : name) c = static_cast<char>(fold_letter(static_cast<unsigned char>(c)));
  return name;
}

bool less_ignoring_case(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return fold_letter(static_cast<unsigned char>(x)) < fold_letter(static_cast<unsigned char>(y));
  });
}

// The stem runs to the first dot, so "PROG.X.APL" gives the stem "PROG".
std::size_t listing_stem_length(const char* base_name) { return std::strcspn(base_name, "."); }

std::string listing_name(const char* program_name) {
  const char* name = base_name(program_name);
  return std::string(name, listing_stem_length(name)) + listing_extension;
}

std::string output_name(const char* image_name, image_part part) {
  const char* extension = part == image_part::upper_lane   ? upper_lane_extension
                          : part == image_part::lower_lane ? lower_lane_extension
                                                           : image_extension;
  // The image name sits between a fixed "ZK" prefix and the extension chosen for the part.
  return std::string("ZK") + image_name + "." + extension;
}

image_part part_by_name(const char* path) {
  const char* extension = name_extension(path);
  if (equal_ignoring_case(extension, upper_lane_extension)) return image_part::upper_lane;
  if (equal_ignoring_case(extension, lower_lane_extension)) return image_part::lower_lane;
  // Any other extension, including none, counts as the whole image.
  return image_part::image;
}

}  // namespace brenlo
