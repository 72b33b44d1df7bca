#pragma once
// --stack FILE: the calls that led to a crash, read off a stack dump
// (where/stack_dump.h) against the image, and with --frame the exception
// frame the 68000 pushed at its start.
//
// A return address is a longword of the dump that points into a
// program's text right behind a JSR, BSR or TRAP: decoded backwards from
// it (the instruction 2, 4 or 6 bytes before, which must be a call of
// that length as the 68000 reads it), and an instruction where decoding
// from the text's symbol below it (--disassemble's decoding) finds one.
// Longwords are read at every word of the dump (the 68000 keeps its stack
// at even addresses, so a longword may begin at any word), from the
// stack pointer up; a return address takes both its words. Any other
// longword that points into a text is a text pointer, no call; longwords
// that fit no text are left out.
//
// A LINK A6 frame is a longword whose value is the address of another
// one higher up the dump (the caller's frame), with a return address
// right above it: LINK pushes A6 below the return address its call pushed.
// Two or more linked frames are a chain, followed from its innermost.
//
// The 68000's frames (its manual, exception processing):
//
//   bus or address error        any other exception
//   SP+0   special status word  SP+0  status register
//   SP+2   access address       SP+2  program counter
//   SP+6   instruction register
//   SP+8   status register
//   SP+10  program counter
//
//   special status word: bit 4 R/W (1 read), bit 3 I/N (1 not while an
//   instruction ran: during exception processing), bits 2-0 the function
//   code (1 user data, 2 user program, 5 supervisor data, 6 supervisor
//   program, 7 CPU space).
//
// A bus or address error's program counter lies 2 to 10 bytes behind the
// first word of the instruction that made the access, and the
// instruction register holds that word.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "walk/image.h"
#include "walk/trouble.h"
#include "where/disassembly.h"
#include "where/stack_dump.h"
#include "where/sym_files.h"
#include "where/where_answer.h"

namespace brenlo::info {

// A return address of the dump.
struct stack_call {
  std::uint32_t offset = 0;   // its bytes from the stack pointer
  std::uint32_t address = 0;  // where the call returns to
  std::uint32_t answer = 0;   // its place, in stack_trace::where
  instruction call;           // the JSR, BSR or TRAP it lies behind
  // The LINK A6 frame it belongs to, where a chain runs through it: where
  // its saved A6 lies (4 below it).
  std::optional<std::uint32_t> frame;
};

// A longword that points into a text behind no call.
struct text_pointer {
  std::uint32_t offset = 0;
  std::uint32_t address = 0;
  std::uint32_t answer = 0;
};

// What the outermost frame of a chain holds as its saved A6.
enum class chain_end : std::uint8_t {
  zero,        // 0: no frame above it
  outside,     // an address above it, outside the dump
  no_frame,    // an address above it in the dump, where no frame lies
  not_higher,  // an address that is not above it
  joins,       // a frame of a chain found before (lower in the dump)
};

struct frame_chain {
  std::vector<std::uint32_t> frames;  // where each saved A6 lies, the innermost first
  std::uint32_t next = 0;             // the outermost's saved A6
  chain_end end = chain_end::zero;
};

// The address space of an access, by the function code (its value).
enum class access_space : std::uint8_t {
  reserved_0,
  user_data,
  user_program,
  reserved_3,
  reserved_4,
  supervisor_data,
  supervisor_program,
  cpu_space,
};

// How a bus or address error's instruction register fits the image.
enum class register_fit : std::uint8_t {
  fits,     // an instruction that begins with it lies 2 to 10 bytes below the PC
  inside,   // a word that matches it lies there, inside an instruction as decoded
  no_fit,   // no word there matches it: the log does not fit this image
  no_text,  // no program's text lies there: nothing to check it against
  odd_pc,   // the PC is odd: no instruction begins at an even distance below it
};

struct exception_frame {
  frame_kind kind = frame_kind::other;
  std::uint16_t status_register = 0;
  bool supervisor = false;  // the S bit: the exception came in supervisor mode
  bool trace = false;       // the T bit
  unsigned interrupt_mask = 0;
  std::uint32_t program_counter = 0;
  std::uint32_t pc_answer = 0;
  // A bus or address error's.
  std::uint16_t status_word = 0;
  bool read = false;             // R/W
  bool not_instruction = false;  // I/N: during exception processing
  access_space space = access_space::reserved_0;
  std::uint32_t access_address = 0;
  std::uint32_t access_answer = 0;
  // An address error's access at an even address: no address error's.
  bool even_access = false;
  std::uint16_t instruction_register = 0;
  register_fit fit = register_fit::no_text;
  // The instructions the register fits (or, inside, the words it matches
  // decoded from there), in address order.
  std::vector<instruction> faulting;
  // Any other exception's: the instruction at its program counter, and
  // the one that ends there (a TRAP's, whose exception comes behind it).
  std::optional<instruction> at_pc, before_pc;
};

struct stack_trace {
  std::string path;  // the dump's file
  std::uint64_t words = 0;
  std::optional<std::uint32_t> stack_pointer;  // where the dump says its first word lies
  std::optional<exception_frame> frame;
  std::vector<stack_call> calls;  // the backtrace, from the stack pointer up
  std::vector<text_pointer> text_pointers;
  std::vector<frame_chain> chains;  // none where the dump gives no addresses
  // The places of the frame's addresses (the access address, then the
  // program counter), then of the calls', then of the text pointers'.
  where_answers where;
  // The decoder did not open: why. Every call and the frame's instruction
  // rest on decoding, so nothing of the dump is told.
  std::optional<trouble> unavailable;
};

// The dump read against the image's programs, each with its listing.
stack_trace trace_stack(const std::string& path, const stack_dump& dump, frame_kind frame,
                        const image& walked, const image_listings& listings);

}  // namespace brenlo::info
