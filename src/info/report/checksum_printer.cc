/*
 * Turns a checksum answer into text lines or one JSON line. The text path folds neighbouring
 * matches with the same image, lane and sum that were filled to a chip size into one line, worded
 * by the helpers below. With no match, it prints one line naming every sum tried, the chip sizes
 * and the count of releases. The JSON path writes each match on its own, ungrouped, then lists
 * everything tried, with keys kept in the order written by ordered_json.
 */
#include "report/checksum_printer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "checks/chip_size.h"
#include "report/enum_tables.h"
#include "report/json_printer.h"
#include "report/report_messages.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

using json = nlohmann::ordered_json;

// A size as its part ("27C010"), or its bytes where it is none.
std::string size_words(std::uint64_t size) {
  const std::string part = part_of_size(size);
  // part_of_size gives an empty string for a size no part has, and then the byte count is used
  // instead.
  return part.empty() ? fill_in(info_msg::size_bytes, number(size)) : part;
}

// The sizes in words, each behind its separator, the last behind last.
std::string sizes_words(const std::vector<std::uint64_t>& sizes, const char* last) {
  std::string words;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // The first size gets no separator, the last of two or more gets last, and the rest get
    // sum_between: for sizes a, b, c this gives a, sum_between, b, last, c. A single size comes
    // out bare, because i == 0 is tested first.
    const char* between = i == 0 ? "" : i + 1 == sizes.size() ? last : info_msg::sum_between;
    words += between + size_words(sizes[i]);
  }
  return words;
}

// What a sum ran over: its range, its size and its fill; of several sizes
// that sum alike (FF to 64 KiB and more adds nothing to 16 bits), each.
std::string range_words(const checksum_match& m, const std::vector<std::uint64_t>& sizes) {
  const bool both = m.over == sum_over::pair;
  // A chip_bytes of zero marks a sum over the bytes alone with no fill, so the count of bytes is
  // named instead of a chip size.
  if (m.chip_bytes == 0) {
    return fill_in(both ? info_msg::sum_image_alone : info_msg::sum_lane_alone, number(m.bytes));
  }
  // The part wording is used only when every size has a part name; one unnamed size makes the
  // whole list use the size wording.
  const bool parts = std::all_of(sizes.begin(), sizes.end(),
                                 [](std::uint64_t size) { return !part_of_size(size).empty(); });
  const std::string named = sizes_words(sizes, info_msg::sum_or);
  if (parts) {
    return fill_in(both ? info_msg::sum_over_parts : info_msg::sum_over_part, named.c_str());
  }
  return fill_in(both ? info_msg::sum_over_sizes : info_msg::sum_over_size, named.c_str());
}

// A sum and what it is over, in words.
const char* sum_words(sum_kind kind) {
  switch (kind) {
    case sum_kind::byte_16:
      return info_msg::sum_byte_16;
    case sum_kind::byte_32:
      return info_msg::sum_byte_32;
    case sum_kind::word_high_16:
      return info_msg::sum_word_high_16;
    case sum_kind::word_low_16:
      return info_msg::sum_word_low_16;
    case sum_kind::word_high_32:
      return info_msg::sum_word_high_32;
    case sum_kind::word_low_32:
      return info_msg::sum_word_low_32;
    case sum_kind::crc32:
      // crc32, and any value outside the enum, leave the switch and reach the return after it, so
      // every path returns while each case is still listed.
      break;
  }
  return info_msg::sum_crc32;
}
const char* over_words(sum_over over) {
  switch (over) {
    case sum_over::upper:
      return info_msg::sum_over_upper;
    case sum_over::lower:
      return info_msg::sum_over_lower;
    case sum_over::pair:
      break;
  }
  return info_msg::sum_over_pair;
}

}  // namespace

void print_checksum_text(std::FILE* out, const checksum_answer& answer) {
  // A line for each release, chip and sum, with every size filled to that
  // gives the value.
  const std::vector<checksum_match>& found = answer.found;
  for (std::size_t i = 0; i < found.size();) {
    const checksum_match& m = found[i];
    std::vector<std::uint64_t> sizes;
    // Only adjacent matches are folded, so grouping follows the order of found. A match with
    // chip_bytes zero never joins or starts a group and leaves sizes empty.
    for (; i < found.size() && found[i].image == m.image && found[i].over == m.over &&
           found[i].kind == m.kind && found[i].chip_bytes != 0 && m.chip_bytes != 0;
         ++i) {
      sizes.push_back(found[i].chip_bytes);
    }
    // The inner loop does not advance past a match with chip_bytes zero, so this step moves on to
    // the next one; without it the same line would be printed again and again.
    if (sizes.empty()) ++i;
    std::fprintf(out, info_msg::checksum_found, answer.value, answer.images[m.image].c_str(),
                 over_words(m.over), sum_words(m.kind), range_words(m, sizes).c_str());
  }
  if (!found.empty()) return;
  std::string sums;
  for (const auto& entry : sum_kind_entries) {
    sums += (sums.empty() ? "" : info_msg::sum_between) + std::string(sum_words(entry.value));
  }
  std::fprintf(out, info_msg::checksum_none, answer.value, sums.c_str(),
               sizes_words(answer.chip_sizes, info_msg::sum_and).c_str(),
               counted<info_msg::n_releases>(answer.images.size()).c_str());
}

void print_checksum_json(std::FILE* out, const checksum_answer& answer) {
  json found = json::array();
  for (const checksum_match& m : answer.found) {
    found.push_back({{"image", json_text(answer.images[m.image])},
                     {"over", entry_of(sum_over_entries, m.over).json},
                     {"sum", entry_of(sum_kind_entries, m.kind).json},
                     {"chip_size", m.chip_bytes != 0 ? json(m.chip_bytes) : json(nullptr)},
                     {"fill", m.chip_bytes != 0 ? json(0xFF) : json(nullptr)},
                     {"bytes", m.bytes}});
  }
  json sums = json::array(), over = json::array(), images = json::array();
  for (const auto& entry : sum_kind_entries) sums.push_back(entry.json);
  for (const auto& entry : sum_over_entries) over.push_back(entry.json);
  for (const std::string& image : answer.images) images.push_back(json_text(image));
  const json document = {{"checksum",
                          {{"value", answer.value},
                           {"found", found},
                           {"tried",
                            {{"sums", sums},
                             {"over", over},
                             {"chip_sizes", answer.chip_sizes},
                             {"images", images}}}}}};
  std::fprintf(out, "%s\n", document.dump().c_str());
}

}  // namespace brenlo::info
