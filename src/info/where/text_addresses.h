#pragma once
// The hex addresses in a text such as a crash report or a register dump,
// for --where-in. An address is a word of 1 to 8 hex digits written 0x...
// (or 0X...) or $..., or a bare word of 6 to 8 hex digits (the 68000's 24
// address lines, and the 32 bits they are often written in). Words are
// runs of letters, digits and '_': a hex run inside a longer word (a name,
// a longer number) is no address. Lines end at LF; columns count bytes,
// both from 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace brenlo::info {

struct text_address {
  std::uint64_t line = 0, column = 0;  // of its first character ('0' or '$')
  std::uint32_t address = 0;
  std::uint8_t length = 0;  // of the address as written: the byte behind it ends it
};

// The addresses of a text one at a time, in the order met: a text of
// millions of them is walked without holding them.
class text_address_walk {
 public:
  explicit text_address_walk(std::string_view text) : text_(text) {}
  // The next address, or none behind the last.
  std::optional<text_address> next();

 private:
  std::string_view text_;
  std::size_t at_ = 0, line_start_ = 0;
  std::uint64_t line_ = 1;
};

// Every address in the text, in the order met.
std::vector<text_address> find_text_addresses(std::string_view text);

}  // namespace brenlo::info
