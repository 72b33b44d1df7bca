#pragma once
// The hex addresses in a text such as a crash report or a register dump,
// for --where-in. An address is a word of 1 to 8 hex digits written 0x...
// (or 0X...) or $..., or a bare word of 6 to 8 hex digits (the 68000's 24
// address lines, and the 32 bits they are often written in). Words are
// runs of letters, digits and '_': a hex run inside a longer word (a name,
// a longer number) is no address. Lines end at LF; columns count bytes,
// both from 1.

#include <array>
#include <cstddef>
#include <cstdint>

namespace brenlo::info {

struct text_address {
  std::uint64_t line = 0, column = 0;  // of its first character ('0' or '$')
  std::uint32_t address = 0;
  std::uint8_t length = 0;  // of the address as written: the byte behind it ends it
};

// Reads a text a byte at a time, in pieces of any size: its state is a few
// bytes, so a line of any length costs nothing more.
class text_address_scanner {
 public:
  // Takes the next byte; true when an address ended just before it (the
  // byte is not part of it), which is then in found.
  bool step(char c, text_address& found) {
    ++column_;
    if (word_byte(c)) {
      if (!in_word_) {
        in_word_ = true;
        dollar_ = dollar_seen_;
        word_column_ = column_;
      }
      if (length_ < sizeof word_) word_[length_] = c;
      if (length_ <= sizeof word_) ++length_;
      dollar_seen_ = false;
      return false;
    }
    if (!in_word_ && !dollar_seen_ && c != '$' && c != '\n') return false;
    return end_of_word(c, found);
  }
  // Takes count bytes, as step takes them one by one, and calls
  // found(address) for each address that ends in them: a word at a time,
  // not a byte (step takes the bytes of a word that the piece cuts).
  template <typename Found>
  void feed(const char* bytes, std::size_t count, Found&& found) {
    const char* p = bytes;
    const char* const end = bytes + count;
    text_address address;
    while (p < end && (in_word_ || dollar_seen_)) {
      if (step(*p++, address)) found(address);
    }
    // The column of the byte at q: column + (q - origin) + 1.
    const char* origin = p;
    std::uint64_t column = column_;
    const auto column_of = [&](const char* q) {
      return column + static_cast<std::uint64_t>(q - origin) + 1;
    };
    while (p < end) {
      const auto kind = kinds[static_cast<unsigned char>(*p)];
      if (kind == between) {
        ++p;
        continue;
      }
      bool dollar = false;
      if (kind == mark) {
        if (*p++ == '\n') {
          ++line_;
          origin = p;
          column = 0;
          continue;
        }
        // '$': an address if a word follows.
        if (p == end) {
          column_ = column_of(p - 1);
          dollar_seen_ = true;
          dollar_column_ = column_;
          return;
        }
        if (kinds[static_cast<unsigned char>(*p)] != word) continue;
        dollar = true;
      }
      const char* const first = p;
      while (p < end && kinds[static_cast<unsigned char>(*p)] == word) ++p;
      if (p == end) {
        // The word may go on in the next piece: taken by step.
        column_ = column_of(first) - 1;
        dollar_seen_ = dollar;
        if (dollar) dollar_column_ = column_;
        for (const char* q = first; q < end; ++q) step(*q, address);
        return;
      }
      const auto n = static_cast<std::size_t>(p - first);
      std::uint32_t value = 0;
      if (address_value(first, n, dollar, value)) {
        address.line = line_;
        address.column = column_of(first) - (dollar ? 1 : 0);
        address.address = value;
        address.length = static_cast<std::uint8_t>(dollar ? n + 1 : n);
        found(address);
      }
    }
    column_ = column_of(end) - 1;
  }
  // The end of the text: true when it ended an address.
  bool finish(text_address& found);

 private:
  enum : std::uint8_t { between, word, mark };  // mark: '$' and LF
  static constexpr std::array<std::uint8_t, 256> kinds = [] {
    std::array<std::uint8_t, 256> k{};
    for (int c = 0; c < 256; ++c) {
      const bool is_word =
          (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
      k[static_cast<std::size_t>(c)] = is_word ? word : (c == '$' || c == '\n') ? mark : between;
    }
    return k;
  }();
  static bool word_byte(char c) { return kinds[static_cast<unsigned char>(c)] == word; }
  // The value of a word of n bytes (behind a '$' or not), if it is an
  // address.
  static bool address_value(const char* word, std::size_t n, bool dollar, std::uint32_t& value);
  bool end_of_word(char c, text_address& found);
  bool end_word(text_address& found);

  std::uint64_t line_ = 1, column_ = 0;  // of the byte last taken
  bool in_word_ = false;
  bool dollar_ = false;       // the word right behind a '$'
  bool dollar_seen_ = false;  // the byte last taken was '$'
  std::uint64_t dollar_column_ = 0;
  std::uint64_t word_column_ = 0;
  unsigned length_ = 0;  // of the word, counted to 11 at most
  char word_[11] = {};   // its first bytes
};

}  // namespace brenlo::info
