#include "info/symbol_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "brenlo/symbol_listing_format.h"
#include "info/info_messages.h"

namespace brenlo::info {

namespace {

// The hex digits of the field, after its leading blanks (right-aligned
// fields); false for anything else.
bool read_hex_field(const std::string& line, std::size_t column, std::size_t width,
                    std::uint32_t& value) {
  std::size_t at = column;
  const std::size_t end = column + width;
  while (at < end && line[at] == ' ') ++at;
  if (at == end) return false;
  value = 0;
  for (; at < end; ++at) {
    const char c = line[at];
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return false;
    }
    value = value * 16 + digit;
  }
  return true;
}

std::string title_line() {
  char title[64];
  std::snprintf(title, sizeof title, listing_title_format, listing_title_words[0],
                listing_title_words[1], listing_title_words[2]);
  return std::string(title, std::strcspn(title, "\n"));
}

// One entry line, without its CR LF; the trouble when it is not one.
const char* read_entry(const std::string& line, symbol& s) {
  if (line.size() != listing_line_length || line[0] != '\t' ||
      line[listing_section_column - 1] != ' ' || line[listing_value_column - 1] != ' ' ||
      line[listing_type_column - 1] != ' ') {
    return info_msg::listing_not_a_line;
  }
  std::string name = line.substr(listing_name_column, listing_name_width);
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.size() > 8) return info_msg::listing_not_a_line;
  std::memcpy(s.name, name.data(), name.size());
  std::string word = line.substr(listing_section_column, listing_section_width);
  word.erase(word.find_last_not_of(' ') + 1);
  std::uint32_t type = 0;
  if (!read_hex_field(line, listing_value_column, listing_value_width, s.value) ||
      !read_hex_field(line, listing_type_column, listing_type_width, type)) {
    return info_msg::listing_not_a_line;
  }
  if (word != section_word(type)) return info_msg::listing_section;
  switch (type & section_mask) {
    case 0:
      s.section = symbol_section::constant;
      break;
    case section_bss:
      s.section = symbol_section::bss;
      break;
    case section_text:
      s.section = symbol_section::text;
      break;
    case section_data:
      s.section = symbol_section::data;
      break;
    default:
      s.section = symbol_section::mixed;
  }
  return nullptr;
}

}  // namespace

const symbol* symbol_table::at_or_below(const std::vector<symbol>& section, std::uint32_t value) {
  auto it = std::upper_bound(section.begin(), section.end(), value,
                             [](std::uint32_t v, const symbol& s) { return v < s.value; });
  if (it == section.begin()) return nullptr;
  return &*(it - 1);
}

std::optional<listing_trouble> read_listing(const std::string& path, symbol_table& table) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return listing_trouble{0, info_msg::listing_unreadable};
  const std::string title = title_line();
  std::optional<listing_trouble> trouble;
  std::string line;
  unsigned long number = 0;
  const auto take_line = [&](const std::string& text) -> std::optional<listing_trouble> {
    ++number;
    if (text.empty() || text.back() != '\r')
      return listing_trouble{number, info_msg::listing_line_end};
    const std::string bare = text.substr(0, text.size() - 1);
    if (number == 1) {
      if (bare != title) return listing_trouble{number, info_msg::listing_no_title};
      return std::nullopt;
    }
    if (number == 2) {
      if (!bare.empty()) return listing_trouble{number, info_msg::listing_not_a_line};
      return std::nullopt;
    }
    symbol s;
    if (const char* what = read_entry(bare, s)) return listing_trouble{number, what};
    switch (s.section) {
      case symbol_section::constant:
        table.constants.push_back(s);
        break;
      case symbol_section::bss:
        table.bss.push_back(s);
        break;
      case symbol_section::text:
        table.text.push_back(s);
        break;
      case symbol_section::data:
        table.data.push_back(s);
        break;
      case symbol_section::mixed:
        break;  // no section of its own to look up
    }
    return std::nullopt;
  };
  char chunk[16384];
  for (std::size_t n; !trouble && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    for (std::size_t i = 0; i < n && !trouble; ++i) {
      if (chunk[i] == '\n') {
        trouble = take_line(line);
        line.clear();
      } else {
        line += chunk[i];
      }
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return listing_trouble{0, info_msg::listing_unreadable};
  if (!trouble && !line.empty()) trouble = listing_trouble{number + 1, info_msg::listing_line_end};
  if (!trouble && number < 2) trouble = listing_trouble{number + 1, info_msg::listing_no_title};
  if (trouble) return trouble;
  // Each section by value; symbols of equal value keep the listing's order.
  for (auto* section : {&table.constants, &table.bss, &table.text, &table.data}) {
    std::stable_sort(section->begin(), section->end(),
                     [](const symbol& a, const symbol& b) { return a.value < b.value; });
  }
  return std::nullopt;
}

std::string listing_name(const char* record_name) {
  return std::string(record_name, listing_stem_length(record_name)) + listing_extension;
}

}  // namespace brenlo::info
