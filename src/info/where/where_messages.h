#pragma once
// Why a file is not a symbol listing of brenlo's, how a value inside a
// symbol is named, and why the decoder did not open.

namespace brenlo::info_msg {

// Why a file is not a symbol listing of brenlo's.
inline constexpr char listing_too_long[] = "longer than any symbol listing";
inline constexpr char listing_not_a_file[] = "it is a FIFO, a device or a socket";
inline constexpr char listing_line_end[] = "a line that does not end in CR LF";
inline constexpr char listing_no_title[] = "not the title line of a symbol listing";
inline constexpr char listing_not_a_line[] = "not a line of a symbol listing";
inline constexpr char listing_section[] = "the section word does not fit the type";

// Why a file is not a stack dump (--stack): %s the word, shown.
inline constexpr char stack_not_a_word[] = "%s is no hex word (4 digits) or longword (8 digits)";
inline constexpr char stack_odd_address[] = "%s: the 68000's stack lies at even addresses";
inline constexpr char stack_gap[] =
    "%s, where the words before it end at %llx: a dump runs on from the stack pointer without "
    "gaps";
inline constexpr char stack_pointer_late[] =
    "%s behind the first word: the stack pointer leads the dump";
inline constexpr char stack_below_zero[] = "%s: the words before it would lie below address 0";
inline constexpr char stack_past_end[] = "%s: the dump would pass ffffffff";
inline constexpr char stack_no_word[] = "it holds no word";
inline constexpr char stack_short_of_frame[] =
    "it holds %llu words, fewer than the %u of the frame it starts with (--frame %s)";

// A value inside a symbol, as the disassembly names it: "wait+4".
inline constexpr char symbol_plus_offset[] = "%s+%x";

// Why the decoder of --disassemble did not open, where the system gave no
// reason.
inline constexpr char decoder_not_opened[] = "Capstone did not open its 68000 decoder";

}  // namespace brenlo::info_msg
