#include "report/line_format.h"

#include "brenlo/hex.h"

namespace brenlo::info {

void line_arg::append_to(std::string& out, char conversion) const {
  if (is_number_) {
    char digits[24];
    char* at = digits + sizeof digits;
    unsigned long long n = number_;
    if (conversion == 'x') {
      do {
        *--at = hex_digits[n & 0xF];
        n >>= 4;
      } while (n != 0);
    } else {
      do {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
      } while (n != 0);
    }
    out.append(at, static_cast<std::size_t>(digits + sizeof digits - at));
    return;
  }
  const auto plain = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b != 0x7F;
  };
  std::string_view rest = text_;
  while (!rest.empty()) {
    std::size_t run = 0;
    if (shown_) {
      while (run < rest.size() && plain(rest[run])) ++run;
    } else {
      run = rest.size();
    }
    out.append(rest.data(), run);
    if (run == rest.size()) return;
    const auto b = static_cast<unsigned char>(rest[run]);
    const char escaped[] = {'\\', 'x', hex_digits[b >> 4], hex_digits[b & 0xF]};
    out.append(escaped, sizeof escaped);
    rest.remove_prefix(run + 1);
  }
}

void append_line(std::string& out, const char* pattern, std::initializer_list<line_arg> args) {
  const line_arg* next = args.begin();
  const char* p = pattern;
  for (;;) {
    const char* run = p;
    while (*p != '\0' && *p != '%') ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (*p == '\0') return;
    ++p;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    while (*p == 'l') ++p;  // the conversion: s, x or u
    if (*p == '\0') return;
    if (next != args.end()) (next++)->append_to(out, *p);
    ++p;
  }
}

}  // namespace brenlo::info
