/*
 * Prints a stack trace as text. print_stack_text writes the dump header, the decoded exception
 * frame if there is one, the numbered backtrace, each text pointer, and then each LINK chain, in
 * that order. Formats come from info_msg and are filled through fill_in or fprintf. Places and
 * instructions are handed to the caller's stack_text_parts callbacks, which print their own lines
 * behind stack_indent. The helpers here turn enum values into message words and resolve answer
 * indices through trace.where.
 */
#include "report/stack_printer.h"

#include <string>

#include "report/report_messages.h"
#include "report/text_printer.h"
#include "walk/fill_in.h"
#include "where/where_messages.h"

namespace brenlo::info {

namespace {

// The status register's words: the mode, the mask, trace, the flags.
std::string status_words(const exception_frame& frame) {
  // The letters map to bits from 0x10 down to 0x01, with X at 0x10 and C at 0x01, and each clear
  // bit becomes '-'. For example, low bits 0x14 give "X-Z--".
  std::string flags = "XNZVC";
  for (unsigned bit = 0; bit < 5; ++bit) {
    if ((frame.status_register & (0x10u >> bit)) == 0) flags[bit] = '-';
  }
  // The trace word is left empty when trace is off, so the status line has no gap marker for it.
  return fill_in(info_msg::stack_status,
                 frame.supervisor ? info_msg::stack_supervisor : info_msg::stack_user,
                 frame.interrupt_mask, frame.trace ? info_msg::stack_trace_on : "", flags.c_str());
}

// Where a longword lies in the dump: bytes from the stack pointer, and its
// address where the dump gives one.
std::string slot(const stack_trace& trace, std::uint32_t offset) {
  // Without a stack pointer, only the offset from it can be shown.
  if (!trace.stack_pointer) return fill_in(info_msg::stack_slot, number(offset));
  return fill_in(info_msg::stack_slot_at, number(offset), number(*trace.stack_pointer + offset));
}

// A text address as the backtrace names it: its symbol (+ the bytes
// behind it), else its program's text and the offset into it.
std::string text_name(const where_answers& where, const where_answer& answer) {
  // Only the first place in the text part is used; places in other parts are skipped, and an
  // answer with no text place yields an empty string.
  for (const place& p : where.places_of(answer)) {
    if (p.part != place_part::text) continue;
    if (!p.has_symbol) {
      return fill_in(info_msg::stack_part_offset, shown(where.name(p.record)).c_str(),
                     number(p.offset));
    }
    const std::string name = shown(where.name(p.symbol.name));
    // An exact symbol hit prints the bare name; otherwise the bytes past the symbol follow it, so
    // offset 6 prints the name plus 6.
    if (p.symbol.offset == 0) return name;
    return fill_in(info_msg::symbol_plus_offset, name.c_str(), p.symbol.offset);
  }
  return {};
}

// The words of each value, named where they are printed.
const char* frame_kind_words(frame_kind kind) {
  switch (kind) {
    case frame_kind::bus:
      return info_msg::stack_frame_bus;
    case frame_kind::address:
      return info_msg::stack_frame_address;
    // none and other share the generic words, as does any value that falls out of the switch.
    case frame_kind::none:
    case frame_kind::other:
      break;
  }
  return info_msg::stack_frame_other;
}

const char* space_words(access_space space) {
  switch (space) {
    case access_space::user_data:
      return info_msg::stack_space_user_data;
    case access_space::user_program:
      return info_msg::stack_space_user_program;
    case access_space::supervisor_data:
      return info_msg::stack_space_supervisor_data;
    case access_space::supervisor_program:
      return info_msg::stack_space_supervisor_program;
    case access_space::cpu_space:
      return info_msg::stack_space_cpu;
    // All reserved spaces share one message; the access line prints the raw function code beside
    // it to tell them apart.
    case access_space::reserved_0:
    case access_space::reserved_3:
    case access_space::reserved_4:
      break;
  }
  return info_msg::stack_space_reserved;
}

// How the instruction register fits: its line before each instruction it
// fits (or matches inside), or its one line where it fits none.
void print_fit(std::FILE* out, const exception_frame& frame, const instruction* fitted) {
  // below is how far the program counter lies past the fitted instruction's start; for example, an
  // instruction at 0x1000 and a pc of 0x1006 give 6. Both values are 0 when no instruction is
  // given.
  const unsigned long long below =
      fitted != nullptr ? number(frame.program_counter - fitted->address) : 0;
  const unsigned long long at = fitted != nullptr ? number(fitted->address) : 0;
  switch (frame.fit) {
    case register_fit::fits:
      std::fprintf(out, info_msg::stack_fits, at, below);
      break;
    case register_fit::inside:
      std::fprintf(out, info_msg::stack_fits_inside, at, below);
      break;
    case register_fit::no_fit:
      std::fprintf(out, info_msg::stack_no_fit, number(frame.instruction_register));
      break;
    case register_fit::no_text:
      std::fputs(info_msg::stack_no_text, out);
      break;
    case register_fit::odd_pc:
      std::fputs(info_msg::stack_odd_pc, out);
      break;
  }
}

// What the outermost frame of a chain holds.
std::string chain_end_words(const frame_chain& chain) {
  // Every end but zero shows the next link address, the one the walk stopped at.
  const unsigned long long next = number(chain.next);
  switch (chain.end) {
    case chain_end::zero:
      return info_msg::stack_chain_zero;
    case chain_end::outside:
      return fill_in(info_msg::stack_chain_outside, next);
    case chain_end::no_frame:
      return fill_in(info_msg::stack_chain_no_frame, next);
    case chain_end::not_higher:
      return fill_in(info_msg::stack_chain_not_higher, next);
    case chain_end::joins:
      return fill_in(info_msg::stack_chain_joins, next);
  }
  // Reached only for a value not listed in the switch.
  return {};
}

void print_frame(std::FILE* out, const stack_trace& trace, const exception_frame& frame,
                 const stack_text_parts& parts) {
  const char* kind = frame_kind_words(frame.kind);
  const where_answer& pc = trace.where.answers[frame.pc_answer];
  // An other frame shows its status register, its pc with place, and the instructions before and
  // at the pc. Bus and address frames print the access line further down.
  if (frame.kind == frame_kind::other) {
    std::fprintf(out, info_msg::stack_other_frame, kind, number(frame.status_register),
                 status_words(frame).c_str());
    std::fprintf(out, info_msg::stack_pc, number(frame.program_counter));
    parts.place(pc, info_msg::stack_indent);
    if (frame.before_pc) {
      std::fputs(info_msg::stack_before_pc, out);
      parts.code(*frame.before_pc, info_msg::stack_indent);
    }
    if (frame.at_pc) {
      std::fputs(info_msg::stack_at_pc, out);
      parts.code(*frame.at_pc, info_msg::stack_indent);
    }
    return;
  }
  std::fprintf(
      out, info_msg::stack_access, kind, frame.read ? info_msg::stack_read : info_msg::stack_write,
      frame.not_instruction ? info_msg::stack_not_instruction : info_msg::stack_in_instruction,
      space_words(frame.space), static_cast<unsigned>(frame.space));
  std::fprintf(out, info_msg::stack_access_address, number(frame.access_address));
  parts.place(trace.where.answers[frame.access_answer], info_msg::stack_indent);
  // The even-access note is printed only when the flag is set.
  if (frame.even_access) std::fputs(info_msg::stack_even_access, out);
  std::fprintf(out, info_msg::stack_registers, number(frame.instruction_register),
               number(frame.status_register), status_words(frame).c_str());
  std::fprintf(out, info_msg::stack_pc, number(frame.program_counter));
  parts.place(pc, info_msg::stack_indent);
  // With no candidate instruction, print_fit prints its single line once. Otherwise, a fit line
  // comes before each candidate's disassembly.
  if (frame.faulting.empty()) {
    print_fit(out, frame, nullptr);
    return;
  }
  for (const instruction& i : frame.faulting) {
    print_fit(out, frame, &i);
    parts.code(i, info_msg::stack_indent);
  }
}

}  // namespace

void print_stack_text(std::FILE* out, const stack_trace& trace, const stack_text_parts& parts) {
  const std::string words = counted<info_msg::n_words>(trace.words);
  if (trace.stack_pointer) {
    std::fprintf(out, info_msg::stack_dump_at, trace.path.c_str(), words.c_str(),
                 number(*trace.stack_pointer));
  } else {
    std::fprintf(out, info_msg::stack_dump_unplaced, trace.path.c_str(), words.c_str());
  }
  if (trace.frame) print_frame(out, trace, *trace.frame, parts);
  // The heading depends on whether there are any calls; with none, the loop below prints nothing.
  std::fputs(trace.calls.empty() ? info_msg::stack_no_calls : info_msg::stack_backtrace, out);
  for (std::size_t k = 0; k < trace.calls.size(); ++k) {
    const stack_call& c = trace.calls[k];
    std::string where = slot(trace, c.offset);
    // When the call has a frame, its address is added to the slot text.
    if (c.frame) where = fill_in(info_msg::stack_slot_frame, where.c_str(), number(*c.frame));
    // Calls are numbered from 1 in the order they are stored.
    std::fprintf(out, info_msg::stack_call, number(k + 1), number(c.address),
                 text_name(trace.where, trace.where.answers[c.answer]).c_str(), c.call.text.c_str(),
                 where.c_str());
    parts.code(c.call, info_msg::stack_indent);
  }
  for (const text_pointer& t : trace.text_pointers) {
    std::fprintf(out, info_msg::stack_text_pointer, number(t.address),
                 text_name(trace.where, trace.where.answers[t.answer]).c_str(),
                 slot(trace, t.offset).c_str());
  }
  // Without a stack pointer a note is printed instead of any chain heading, and any chains held
  // are still listed after it.
  if (!trace.stack_pointer) std::fputs(info_msg::stack_no_chain_unplaced, out);
  for (const frame_chain& chain : trace.chains) {
    std::string frames;
    for (const std::uint32_t at : chain.frames) {
      // The link separator goes only between frames, so three frames give frame, link, frame,
      // link, frame.
      if (!frames.empty()) frames += info_msg::stack_chain_link;
      frames += fill_in(info_msg::stack_chain_frame, number(at));
    }
    std::fprintf(out, info_msg::stack_chain, frames.c_str(), chain_end_words(chain).c_str());
  }
}

}  // namespace brenlo::info
