#pragma once
// --stack FILE: a stack dump as the device prints it, read whole once.
// Its words stand in order from the stack pointer up, as hex words (4
// digits) or longwords (8), any number to a line, between blanks. A line
// may be led by its address, and the dump by the stack pointer; $ or 0x
// may stand before any number:
//
//   SP=0000FF00
//   0000FF00: 0015 0000 080C 2080 2704 0020 6204
//   0000FF0E: 00206058 0000FF30
//
// The stack pointer leads the dump (alone on its line, or before its
// first word), and an address its line ("FF00:", the first word may stand
// right behind the colon). Each word lies at the address behind the one
// before it: an address must be even, and where one is given it must be
// where the words before it end (a dump has no gaps; the words before the
// first address given lie below it). Lines end at LF, a CR before it
// being the line's own; blank lines are passed by. Anything else is
// refused, at its line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "walk/input_file.h"
#include "walk/trouble.h"

namespace brenlo::info {

// The exception frame that the dump starts with (--frame): a bus or an
// address error's seven words, or the three of any other exception (its
// status register and program counter).
enum class frame_kind : std::uint8_t { none, bus, address, other };

// Each as --frame and JSON name it.
inline constexpr std::pair<frame_kind, const char*> frame_names[] = {
    {frame_kind::none, "none"},
    {frame_kind::bus, "bus"},
    {frame_kind::address, "address"},
    {frame_kind::other, "other"}};
const char* frame_name(frame_kind kind);
std::optional<frame_kind> frame_named(std::string_view word);

// The words of a frame at the stack pointer.
unsigned frame_words(frame_kind kind);

struct stack_dump {
  std::vector<std::uint16_t> words;  // from the stack pointer up
  // The first word's address: the stack pointer, where the dump says
  // where it lies.
  std::optional<std::uint32_t> first_address;
};

// The dump's words; where the text is none, the trouble (not_a_stack_dump:
// its line and what is wrong there; the path left empty).
std::optional<trouble> parse_stack_dump(std::string_view text, stack_dump& dump);

// The dump at path (- standard input) read through read and parsed; the
// trouble where it cannot be read, is no dump, or holds fewer words than
// the frame it starts with.
std::optional<trouble> read_stack_dump(const std::string& path, frame_kind frame, input_set& read,
                                       stack_dump& dump);

}  // namespace brenlo::info
