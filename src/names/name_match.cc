#include "names/name_match.h"

namespace brenlo {

bool name_matches(const char* pattern, const char* name) {
  // Greedy match with one backtrack point: the last "*" seen. Linear in
  // practice, and never recursive however many stars a pattern has.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    const auto p = static_cast<unsigned char>(*pattern);
    const auto n = static_cast<unsigned char>(*name);
    if (p == '*') {
      star = ++pattern;
      resume = name;
    } else if (p != '\0' && (p == '?' || fold_letter(p) == fold_letter(n))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

int compare_names(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  int tie = 0;
  for (;; ++x, ++y) {
    if (fold_letter(*x) != fold_letter(*y)) return fold_letter(*x) < fold_letter(*y) ? -1 : 1;
    if (tie == 0 && *x != *y) tie = *x < *y ? -1 : 1;
    if (*x == '\0') return tie;
  }
}

bool has_wildcards(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == '*' || *text == '?') return true;
  }
  return false;
}

}  // namespace brenlo
