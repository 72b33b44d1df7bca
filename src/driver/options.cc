#include "driver/options.h"

#include <cstdio>
#include <cstring>

#include "brenlo/messages.h"
#include "brenlo/run_settings.h"

namespace brenlo {

int report_option_error(const char* word0, const char* message, int letter) {
  std::printf(msg::option_error, word0, message, letter);
  return '?';
}

int option_scanner::next(int count, char* const words[], const char* options) {
  arg = nullptr;
  if (pos == 1) {
    if (index >= count) return -1;
    const char* word = words[index];
    if (word[0] != '-' || word[1] == '\0') return -1;
    if (std::strcmp(word, "--") == 0) {
      ++index;
      return -1;
    }
  }

  // Step past the letter first: an error never skips the rest of the word.
  const char* word = words[index];
  const int at = pos;
  const auto letter = static_cast<unsigned char>(word[at]);
  pos = at + 1;
  if (word[pos] == '\0') {
    ++index;
    pos = 1;
  }

  const auto error = [&](const char* message) {
    ++errors;
    return report_option_error(words[0], message, letter);
  };
  const char* known = letter == ':' ? nullptr : std::strchr(options, letter);
  if (known == nullptr) return error(msg::illegal_option);
  if (known[1] != ':') return letter;
  if (at != 1) return error(msg::option_clustered);
  if (pos != 1) return error(msg::option_needs_white_space);
  if (index >= count) return error(msg::option_needs_argument);
  arg = words[index++];
  return letter;
}

std::int64_t read_time_limit(const char* text) {
  if (text == nullptr || *text == '\0' || std::strlen(text) > 18) return no_time_limit;
  std::int64_t seconds = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return no_time_limit;
    seconds = seconds * 10 + (*p - '0');
  }
  return seconds;
}

}  // namespace brenlo
