#pragma once
// The hex addresses in a text such as a crash report or a register dump,
// for --where-in. An address is a word of 1 to 8 hex digits written 0x...
// (or 0X...) or $..., or a bare word of 6 to 8 hex digits (the 68000's 24
// address lines, and the 32 bits they are often written in). Words are
// runs of letters, digits and '_': a hex run inside a longer word (a name,
// a longer number) is no address. Lines end at LF; columns count bytes,
// both from 1.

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
  // The end of the text: true when it ended an address.
  bool finish(text_address& found);

 private:
  static bool word_byte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  }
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
