#include "report/line_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "brenlo/hex.h"

namespace brenlo::info {

namespace {

// "000102...ff": the two digits of each byte.
constexpr std::array<char, 512> hex_pairs = [] {
  std::array<char, 512> pairs{};
  for (std::size_t b = 0; b < 256; ++b) {
    pairs[2 * b] = hex_digits[b >> 4];
    pairs[2 * b + 1] = hex_digits[b & 0xF];
  }
  return pairs;
}();

bool plain(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 0x20 && b != 0x7F;
}

}  // namespace

std::size_t line_arg::most_bytes() const {
  if (is_number_) return 20;  // 2^64 - 1 in decimal
  return shown_ ? 4 * text_.size() : text_.size();
}

char* line_arg::write(char* at, char conversion) const {
  if (is_number_) {
    unsigned long long n = number_;
    if (conversion == 'x') {
      // Its digits counted first, then written from the last, two at a
      // time.
      const int count = std::max(1, static_cast<int>((std::bit_width(n) + 3) / 4));
      int i = count;
      for (; i >= 2; i -= 2) {
        std::memcpy(at + i - 2, hex_pairs.data() + 2 * (n & 0xFF), 2);
        n >>= 8;
      }
      if (i == 1) at[0] = hex_digits[n & 0xF];
      return at + count;
    }
    char digits[24];
    char* first = digits + sizeof digits;
    do {
      *--first = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(at, first, count);
    return at + count;
  }
  std::string_view rest = text_;
  if (shown_) {
    // Eight bytes at a time while none of them is a control byte.
    while (rest.size() >= 8) {
      std::uint64_t w = 0;
      std::memcpy(&w, rest.data(), 8);
      constexpr std::uint64_t ones = 0x0101010101010101u;
      constexpr std::uint64_t highs = ones * 0x80;
      // A byte below 0x20 or equal to 0x7F.
      const std::uint64_t low = (w - ones * 0x20) & ~w & highs;
      const std::uint64_t del = ((w ^ (ones * 0x7F)) - ones) & ~(w ^ (ones * 0x7F)) & highs;
      if ((low | del) != 0) break;
      std::memcpy(at, rest.data(), 8);
      at += 8;
      rest.remove_prefix(8);
    }
    for (const char c : rest) {
      if (plain(c)) {
        *at++ = c;
        continue;
      }
      const auto b = static_cast<unsigned char>(c);
      *at++ = '\\';
      *at++ = 'x';
      *at++ = hex_digits[b >> 4];
      *at++ = hex_digits[b & 0xF];
    }
    return at;
  }
  if (!rest.empty()) std::memcpy(at, rest.data(), rest.size());
  return at + rest.size();
}

// Written in place: room for the most the line can take, then cut to what
// it took (a dozen appends a line cost more than the lookup).
void append_pieces(line_text& out, const line_piece* pieces, std::size_t count, const char* text,
                   std::size_t text_bytes, std::initializer_list<line_arg> args) {
  std::size_t most = text_bytes + line_chunk;  // a last piece of text copied whole
  for (const line_arg& arg : args) most += arg.most_bytes();
  char* at = out.room(most);
  const line_arg* next = args.begin();
  for (std::size_t i = 0; i < count; ++i) {
    const line_piece& piece = pieces[i];
    for (std::size_t k = 0; k < piece.size; k += line_chunk) {
      std::memcpy(at + k, text + piece.text + k, line_chunk);
    }
    at += piece.size;
    if (piece.conversion != 0 && next != args.end()) at = (next++)->write(at, piece.conversion);
  }
  out.took(at);
}

}  // namespace brenlo::info
