#pragma once
// A line of --where's answers filled in from its pattern (report_messages.h)
// straight into the text being printed: ten thousand answers are as many
// lines, and printf's own parsing would cost more than the lookup. The
// patterns use %s for text and %llx / %llu for numbers (and %%), nothing
// else; a test compares what it makes of them with what printf makes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace brenlo::info {

// Text being made: room is made for the most a line can take, written
// into, and cut to what it took, with nothing cleared on the way (as a
// string's resize would).
class line_text {
 public:
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }
  void clear() { size_ = 0; }
  // Room for at least n more bytes, behind what it holds.
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) {
      const std::size_t capacity = std::max(2 * capacity_, size_ + n + 256);
      auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
      if (size_ != 0) std::char_traits<char>::copy(bytes.get(), bytes_.get(), size_);
      bytes_ = std::move(bytes);
      capacity_ = capacity;
    }
    return bytes_.get() + size_;
  }
  // What was written into the room, up to end, is now held.
  void took(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
  void append(std::string_view text) {
    char* at = room(text.size());
    if (!text.empty()) std::char_traits<char>::copy(at, text.data(), text.size());
    size_ += text.size();
  }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0, capacity_ = 0;
};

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

  // The most bytes it can take, and the value written at at for the
  // conversion (s, x or u), behind which it returns.
  std::size_t most_bytes() const;
  char* write(char* at, char conversion) const;

 private:
  std::string_view text_;
  unsigned long long number_ = 0;
  bool is_number_ = false;
  bool shown_ = false;
};

// A pattern read when the tool is compiled: its runs of text, each with
// the conversion behind it (none behind the last). "%%" is a run of its
// own, the second '%'. Each run is kept in whole pieces of 16 bytes, so
// that it is copied 16 bytes at a time.
inline constexpr std::size_t line_chunk = 16;

struct line_piece {
  std::size_t text = 0, size = 0;  // the run, in line_pieces::text
  char conversion = 0;             // s, x or u; 0 for none
};

template <std::size_t N, std::size_t Bytes>
struct line_pieces {
  std::array<line_piece, N> pieces{};
  std::array<char, Bytes> text{};
  std::size_t count = 0;
  std::size_t text_bytes = 0;  // of the runs together
};

constexpr std::size_t most_pieces(const char* pattern) {
  std::size_t n = 1;
  for (const char* p = pattern; *p != '\0'; ++p) n += *p == '%' ? 1 : 0;
  return n;
}

constexpr std::size_t most_text(const char* pattern) {
  std::size_t n = 0;
  while (pattern[n] != '\0') ++n;
  return n + line_chunk * most_pieces(pattern);
}

template <const char* Pattern>
constexpr auto read_pattern() {
  line_pieces<most_pieces(Pattern), most_text(Pattern)> read;
  std::size_t kept = 0;  // in read.text
  const auto keep = [&](std::size_t from, std::size_t to, char conversion) {
    line_piece& piece = read.pieces[read.count++];
    piece.text = kept;
    piece.size = to - from;
    piece.conversion = conversion;
    for (std::size_t i = from; i < to; ++i) read.text[kept++] = Pattern[i];
    kept = (kept + line_chunk - 1) / line_chunk * line_chunk;
    read.text_bytes += piece.size;
  };
  std::size_t run = 0, at = 0;
  for (; Pattern[at] != '\0'; ++at) {
    if (Pattern[at] != '%') continue;
    const std::size_t end = at;
    if (Pattern[at + 1] == '%') {
      keep(run, end, 0);
      run = ++at;  // the second '%' begins the next run
      continue;
    }
    while (Pattern[at + 1] == 'l') ++at;
    if (Pattern[at + 1] == '\0') {
      run = at + 1;
      break;
    }
    keep(run, end, Pattern[++at]);
    run = at + 1;
  }
  keep(run, at, 0);
  return read;
}

// Appends the pieces filled in with args, in order, to out.
void append_pieces(line_text& out, const line_piece* pieces, std::size_t count, const char* text,
                   std::size_t text_bytes, std::initializer_list<line_arg> args);

// Appends Pattern filled in with args, in order, to out.
template <const char* Pattern>
void append_line(line_text& out, std::initializer_list<line_arg> args) {
  static constexpr auto read = read_pattern<Pattern>();
  append_pieces(out, read.pieces.data(), read.count, read.text.data(), read.text_bytes, args);
}

}  // namespace brenlo::info
