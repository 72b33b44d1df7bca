/*
 * Walks a text for hex addresses one at a time. next() skips to each word (a run of letters,
 * digits and '_'), counting lines at each LF, and returns the word's value and position when
 * address_value accepts it as an address. The position and line state persist between calls, so
 * the walk resumes where it stopped; find_text_addresses simply drains a walk into a vector.
 */
#include "where/text_addresses.h"

#include "brenlo/hex.h"

namespace brenlo::info {

namespace {

bool word_byte(char c) {
  // Only ASCII letters count, so any byte above 0x7F ends a word.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The value of count hex digits, if they all are.
bool hex_value(std::string_view digits, std::uint32_t& value) {
  value = 0;
  for (const char c : digits) {
    const int d = hex_digit_value(c);
    if (d < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return true;
}

// The value of a word (behind a '$' or not), if it is an address.
bool address_value(std::string_view word, bool dollar, std::uint32_t& value) {
  const std::size_t n = word.size();
  // After a '$', 1 to 8 digits are accepted; after 0x, 1 to 8 digits (3 to 10 bytes in all); bare,
  // 6 to 8 digits. So "ABCDEF" is an address, while "12345" is not.
  if (dollar) return n >= 1 && n <= 8 && hex_value(word, value);
  if (n >= 3 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    return n <= 10 && hex_value(word.substr(2), value);
  }
  return n >= 6 && n <= 8 && hex_value(word, value);
}

}  // namespace

std::optional<text_address> text_address_walk::next() {
  const std::string_view text = text_;
  std::size_t& i = at_;
  while (i < text.size()) {
    if (text[i] == '\n') {
      ++line_;
      line_start_ = ++i;
      continue;
    }
    if (!word_byte(text[i])) {
      ++i;
      continue;
    }
    const std::size_t first = i;
    while (i < text.size() && word_byte(text[i])) ++i;
    const bool dollar = first > 0 && text[first - 1] == '$';
    std::uint32_t value = 0;
    // A rejected word has already been skipped whole, so no hex run inside it is found.
    if (!address_value(text.substr(first, i - first), dollar, value)) continue;
    const std::size_t at = dollar ? first - 1 : first;
    // Column and length include the '$'. In "pc $0012AB", the '$' is at index 3, which gives
    // column 4 and length 7.
    return text_address{line_, at - line_start_ + 1, value, static_cast<std::uint8_t>(i - at)};
  }
  return std::nullopt;
}

std::vector<text_address> find_text_addresses(std::string_view text) {
  std::vector<text_address> found;
  text_address_walk walk(text);
  while (const auto a = walk.next()) found.push_back(*a);
  return found;
}

}  // namespace brenlo::info
