#include "driver/options.h"

#include <cstdio>
#include <cstring>

#include "brenlo/messages.h"
#include "brenlo/run_settings.h"

namespace brenlo {

int option_index = 1;
int option_pos = 1;
const char* option_arg = nullptr;

void restart_option_scan() {
  option_index = 1;
  option_pos = 1;
  option_arg = nullptr;
}

int report_option_error(const char* word0, const char* message, int letter) {
  std::printf(msg::option_error, word0, message, letter);
  return '?';
}

int next_option(int count, char* const words[], const char* options) {
  option_arg = nullptr;
  if (option_pos == 1) {
    if (option_index >= count) return -1;
    const char* word = words[option_index];
    if (word[0] != '-' || word[1] == '\0') return -1;
    if (std::strcmp(word, "--") == 0) {
      ++option_index;
      return -1;
    }
  }

  // Step past the letter first: an error never skips the rest of the word.
  const char* word = words[option_index];
  const int at = option_pos;
  const auto letter = static_cast<unsigned char>(word[at]);
  option_pos = at + 1;
  if (word[option_pos] == '\0') {
    ++option_index;
    option_pos = 1;
  }

  const char* known = letter == ':' ? nullptr : std::strchr(options, letter);
  if (known == nullptr) return report_option_error(words[0], msg::illegal_option, letter);
  if (known[1] != ':') return letter;
  if (at != 1) return report_option_error(words[0], msg::option_clustered, letter);
  if (option_pos != 1) return report_option_error(words[0], msg::option_needs_white_space, letter);
  if (option_index >= count)
    return report_option_error(words[0], msg::option_needs_argument, letter);
  option_arg = words[option_index++];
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
