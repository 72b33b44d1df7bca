#pragma once
// A line of --where's answers filled in from its pattern (report_messages.h)
// straight into the text being printed: ten thousand answers are as many
// lines, and printf's own parsing would cost more than the lookup. The
// patterns use %s for text and %llx / %llu for numbers, and nothing else
// (the tests compare every form with what printf makes of it).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace brenlo::info {

// Text from an image: control bytes as \xNN, every other byte as it is
// (as shown() in text_printer.h).
struct shown_text {
  std::string_view bytes;
};

// One value for a pattern's conversion.
class line_arg {
 public:
  line_arg(const char* text) : text_(text) {}         // NOLINT: taken as printf takes it
  line_arg(std::string_view text) : text_(text) {}    // NOLINT
  line_arg(const std::string& text) : text_(text) {}  // NOLINT
  line_arg(shown_text text) : text_(text.bytes), shown_(true) {}    // NOLINT
  line_arg(unsigned long long n) : number_(n), is_number_(true) {}  // NOLINT

  void append_to(std::string& out, char conversion) const;

 private:
  std::string_view text_;
  unsigned long long number_ = 0;
  bool is_number_ = false;
  bool shown_ = false;
};

// Appends the pattern filled in with args, in order, to out.
void append_line(std::string& out, const char* pattern, std::initializer_list<line_arg> args);

}  // namespace brenlo::info
