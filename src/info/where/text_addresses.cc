#include "where/text_addresses.h"

#include "brenlo/hex.h"

namespace brenlo::info {

namespace {

// The value of count hex digits, if they all are.
bool hex_value(const char* digits, unsigned count, std::uint32_t& value) {
  value = 0;
  for (unsigned i = 0; i < count; ++i) {
    const int d = hex_digit_value(digits[i]);
    if (d < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return true;
}

}  // namespace

bool text_address_scanner::address_value(const char* word, std::size_t n, bool dollar,
                                         std::uint32_t& value) {
  if (dollar) return n >= 1 && n <= 8 && hex_value(word, static_cast<unsigned>(n), value);
  if (n >= 3 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    return n <= 10 && hex_value(word + 2, static_cast<unsigned>(n - 2), value);
  }
  return n >= 6 && n <= 8 && hex_value(word, static_cast<unsigned>(n), value);
}

bool text_address_scanner::end_word(text_address& found) {
  const bool dollar = dollar_;
  in_word_ = false;
  dollar_ = false;
  const unsigned n = length_;
  length_ = 0;
  std::uint32_t value = 0;
  if (n > sizeof word_ || !address_value(word_, n, dollar, value)) return false;
  found.line = line_;
  found.column = dollar ? dollar_column_ : word_column_;
  found.address = value;
  found.length = static_cast<std::uint8_t>(dollar ? n + 1 : n);
  return true;
}

bool text_address_scanner::end_of_word(char c, text_address& found) {
  const bool ended = in_word_ && end_word(found);
  dollar_seen_ = c == '$';
  if (dollar_seen_) dollar_column_ = column_;
  if (c == '\n') {
    ++line_;
    column_ = 0;
  }
  return ended;
}

bool text_address_scanner::finish(text_address& found) {
  dollar_seen_ = false;
  return in_word_ && end_word(found);
}

}  // namespace brenlo::info
