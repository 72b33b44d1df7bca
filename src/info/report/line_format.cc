#include "report/line_format.h"

#include <cstring>

#include "brenlo/hex.h"

namespace brenlo::info {

namespace {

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
    char digits[24];
    char* first = digits + sizeof digits;
    unsigned long long n = number_;
    if (conversion == 'x') {
      do {
        *--first = hex_digits[n & 0xF];
        n >>= 4;
      } while (n != 0);
    } else {
      do {
        *--first = static_cast<char>('0' + n % 10);
        n /= 10;
      } while (n != 0);
    }
    const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(at, first, count);
    return at + count;
  }
  if (!shown_) {
    if (!text_.empty()) std::memcpy(at, text_.data(), text_.size());
    return at + text_.size();
  }
  for (const char c : text_) {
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

// Written in place: room for the most the line can take, then cut to what
// it took (a dozen appends a line cost more than the lookup).
void append_line(line_text& out, const char* pattern, std::initializer_list<line_arg> args) {
  std::size_t most = std::strlen(pattern);
  for (const line_arg& arg : args) most += arg.most_bytes();
  char* at = out.room(most);
  const line_arg* next = args.begin();
  const char* p = pattern;
  for (;;) {
    const char* percent = std::strchr(p, '%');
    const std::size_t run =
        percent != nullptr ? static_cast<std::size_t>(percent - p) : std::strlen(p);
    std::memcpy(at, p, run);
    at += run;
    if (percent == nullptr) break;
    p = percent + 1;
    if (*p == '%') {
      *at++ = '%';
      ++p;
      continue;
    }
    while (*p == 'l') ++p;  // the conversion: s, x or u
    if (*p == '\0') break;
    if (next != args.end()) at = (next++)->write(at, *p);
    ++p;
  }
  out.took(at);
}

}  // namespace brenlo::info
