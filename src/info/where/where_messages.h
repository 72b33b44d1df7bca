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

// A value inside a symbol, as the disassembly names it: "wait+4".
inline constexpr char symbol_plus_offset[] = "%s+%x";

// Why the decoder of --disassemble did not open, where the system gave no
// reason.
inline constexpr char decoder_not_opened[] = "Capstone did not open its 68000 decoder";

}  // namespace brenlo::info_msg
