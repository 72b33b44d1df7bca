/*
 * Turns a stack dump's text into a stack_dump. parse_stack_dump cuts the text at each LF and hands
 * every line to one dump_reader. The reader keeps the words and a given_ flag across lines: the
 * first address given fixes first_address, counted back over the words already read, and each
 * later address must equal where the words so far end. A refused line becomes a not_a_stack_dump
 * trouble carrying its line number. read_stack_dump adds file reading, fills in the path, and
 * refuses a dump with fewer words than its frame.
 */
#include "where/stack_dump.h"

#include "brenlo/hex.h"
#include "walk/fill_in.h"
#include "where/where_messages.h"

namespace brenlo::info {

namespace {

// The most bytes of a word shown in a refusal.
constexpr std::size_t shown_most = 24;

// A word of the dump as a refusal shows it: bytes a terminal cannot show
// as \xNN, a long word cut.
std::string shown_word(std::string_view word) {
  std::string out;
  for (std::size_t i = 0; i < word.size() && i < shown_most; ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte < 0x20 || byte >= 0x7F) {
      append_escaped(out, byte);
    } else {
      out += word[i];
    }
  }
  // Past 24 bytes the word is cut off and "..." marks the cut.
  if (word.size() > shown_most) out += "...";
  return out;
}

// The hex digits of a number, $ or 0x before them left out.
std::string_view digits_of(std::string_view word) {
  if (!word.empty() && word[0] == '$') return word.substr(1);
  // A lone "0" is left alone: at least two characters are needed to see an "0x".
  if (word.size() > 1 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    return word.substr(2);
  }
  return word;
}

// The value of 1 to max_digits hex digits; none for anything else.
std::optional<std::uint32_t> hex_value(std::string_view digits, std::size_t max_digits) {
  // At most 8 digits means the value fits 32 bits, so the shifts below cannot overflow.
  if (digits.empty() || digits.size() > max_digits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int v = hex_digit_value(c);
    if (v < 0) return std::nullopt;
    // For example, "FF00" builds up as 0xF, 0xFF, 0xFF0 and then 0xFF00.
    value = value << 4 | static_cast<std::uint32_t>(v);
  }
  return value;
}

// LF is never met here, since lines are cut at it; a CR before the LF counts as a blank, so CRLF
// lines read like LF lines.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The words of a line between blanks.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < line.size();) {
    if (blank(line[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && !blank(line[end])) ++end;
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

class dump_reader {
 public:
  explicit dump_reader(stack_dump& dump) : dump_(dump) {}

  // The line's words; the reason where the line is no line of a dump.
  std::optional<std::string> line(std::string_view text) {
    std::vector<std::string_view> words = words_of(text);
    std::size_t k = 0;
    // Only a line's first word is taken as a stack pointer; one further on is refused in the loop
    // below.
    if (k < words.size() && is_stack_pointer(words[k])) {
      if (auto refused = stack_pointer(words[k])) return refused;
      ++k;
    }
    if (k < words.size()) {
      const std::string_view first = words[k];
      // "FF00:0015" splits into the address "FF00:" and the word "0015". "FF00:" alone leaves an
      // empty word, which is skipped.
      if (const std::size_t colon = first.find(':'); colon != std::string_view::npos) {
        if (auto refused = address(first.substr(0, colon + 1))) return refused;
        words[k] = first.substr(colon + 1);
        if (words[k].empty()) ++k;
      }
    }
    for (; k < words.size(); ++k) {
      if (is_stack_pointer(words[k])) {
        return fill_in(info_msg::stack_pointer_late, shown_word(words[k]).c_str());
      }
      if (auto refused = word(words[k])) return refused;
    }
    return std::nullopt;
  }

 private:
  // "SP=" with no digits is not taken as a stack pointer; it falls through to word(), which
  // refuses it.
  static bool is_stack_pointer(std::string_view word) {
    return word.size() > 3 && (word[0] == 'S' || word[0] == 's') &&
           (word[1] == 'P' || word[1] == 'p') && word[2] == '=';
  }

  // SP=HEX: the first word's address.
  std::optional<std::string> stack_pointer(std::string_view word) {
    // The stack pointer must come before any word or address, including those on earlier lines.
    if (!dump_.words.empty() || given_) {
      return fill_in(info_msg::stack_pointer_late, shown_word(word).c_str());
    }
    const auto value = hex_value(digits_of(word.substr(3)), 8);
    if (!value) return fill_in(info_msg::stack_not_a_word, shown_word(word).c_str());
    return place(*value, word);
  }

  // HEX: the address of the line's first word.
  std::optional<std::string> address(std::string_view word) {
    // The colon at the end is dropped before the digits are read.
    const auto value = hex_value(digits_of(word.substr(0, word.size() - 1)), 8);
    if (!value) return fill_in(info_msg::stack_not_a_word, shown_word(word).c_str());
    return place(*value, word);
  }

  // The words so far end where value lies (those before the first
  // address given lie below it).
  std::optional<std::string> place(std::uint32_t value, std::string_view word) {
    if (value % 2 != 0) return fill_in(info_msg::stack_odd_address, shown_word(word).c_str());
    // This is the byte count of the words read so far, kept in 64 bits so the sums below cannot
    // wrap.
    const std::uint64_t below = 2 * std::uint64_t{dump_.words.size()};
    if (!given_) {
      if (value < below) return fill_in(info_msg::stack_below_zero, shown_word(word).c_str());
      // For example, three words and then "FF00:" give a first_address of FEFA.
      dump_.first_address = static_cast<std::uint32_t>(value - below);
      given_ = true;
      return std::nullopt;
    }
    const std::uint64_t end = *dump_.first_address + below;
    // With FF00 given and seven words read, only "FF0E:" is accepted.
    if (value != end) return fill_in(info_msg::stack_gap, shown_word(word).c_str(), number(end));
    return std::nullopt;
  }

  // A word or a longword, high word first.
  std::optional<std::string> word(std::string_view word) {
    const std::string_view digits = digits_of(word);
    const auto value =
        digits.size() == 4 || digits.size() == 8 ? hex_value(digits, 8) : std::nullopt;
    if (!value) return fill_in(info_msg::stack_not_a_word, shown_word(word).c_str());
    // Four digits make one word and eight make two; any other length was already refused.
    const std::size_t count = digits.size() / 4;
    // The dump may not run past the top of the 32-bit space. For example, a first_address of
    // FFFFFFFC with two words read refuses a third. Words read before any address are not checked
    // here.
    if (given_ && *dump_.first_address + 2 * (std::uint64_t{dump_.words.size()} + count) >
                      std::uint64_t{1} << 32) {
      return fill_in(info_msg::stack_past_end, shown_word(word).c_str());
    }
    // "00206058" is pushed as 0x0020 and then 0x6058.
    if (count == 2) dump_.words.push_back(static_cast<std::uint16_t>(*value >> 16));
    dump_.words.push_back(static_cast<std::uint16_t>(*value));
    return std::nullopt;
  }

  stack_dump& dump_;
  bool given_ = false;  // an address was given: first_address holds it
};

}  // namespace

const char* frame_name(frame_kind kind) {
  for (const auto& [named, name] : frame_names) {
    if (named == kind) return name;
  }
  // An enumerator missing from frame_names gets an empty name.
  return "";
}

std::optional<frame_kind> frame_named(std::string_view word) {
  for (const auto& [named, name] : frame_names) {
    // "none" is never matched, so it is not accepted as a name here.
    if (named != frame_kind::none && word == name) return named;
  }
  return std::nullopt;
}

unsigned frame_words(frame_kind kind) {
  switch (kind) {
    case frame_kind::none:
      return 0;
    case frame_kind::bus:
    case frame_kind::address:
      return 7;
    case frame_kind::other:
      return 3;
  }
  // Reached only for a value outside the listed enumerators.
  return 0;
}

std::optional<trouble> parse_stack_dump(std::string_view text, stack_dump& dump) {
  // The dump is reset so nothing from an earlier parse is kept.
  dump = stack_dump();
  dump_reader reader(dump);
  unsigned long line = 1;
  // Lines count from 1. A last line without an LF is still read, and a text that ends with an LF
  // gets no empty extra line.
  for (std::size_t at = 0; at < text.size(); ++line) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    if (auto refused = reader.line(text.substr(at, end - at))) {
      trouble t(trouble_kind::not_a_stack_dump, std::string(), std::move(*refused));
      t.line = line;
      return t;
    }
    at = end + 1;
  }
  // Text with no words, such as just an SP= line or only blank lines, is refused.
  if (dump.words.empty()) {
    return trouble(trouble_kind::not_a_stack_dump, std::string(), info_msg::stack_no_word);
  }
  return std::nullopt;
}

std::optional<trouble> read_stack_dump(const std::string& path, frame_kind frame, input_set& read,
                                       stack_dump& dump) {
  input_file text(path);
  if (!text.open(&read)) return trouble(trouble_kind::cannot_read, path, text.reason());
  const auto bytes = text.bytes();
  const std::string_view chars(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (auto refused = parse_stack_dump(chars, dump)) {
    // parse_stack_dump leaves the path empty; it is filled in here.
    refused->path = path;
    return refused;
  }
  // For example, a bus frame needs seven words, so a five-word dump is refused.
  if (dump.words.size() < frame_words(frame)) {
    return trouble(trouble_kind::not_a_stack_dump, path,
                   fill_in(info_msg::stack_short_of_frame, number(dump.words.size()),
                           frame_words(frame), frame_name(frame)));
  }
  return std::nullopt;
}

}  // namespace brenlo::info
