#include "report/stack_printer.h"

#include <string>

#include "report/enum_tables.h"
#include "report/report_messages.h"
#include "report/text_printer.h"
#include "walk/fill_in.h"
#include "where/where_messages.h"

namespace brenlo::info {

namespace {

// The status register's words: the mode, the mask, trace, the flags.
std::string status_words(const exception_frame& frame) {
  std::string flags = "XNZVC";
  for (unsigned bit = 0; bit < 5; ++bit) {
    if ((frame.status_register & (0x10u >> bit)) == 0) flags[bit] = '-';
  }
  return fill_in(info_msg::stack_status,
                 frame.supervisor ? info_msg::stack_supervisor : info_msg::stack_user,
                 frame.interrupt_mask, frame.trace ? info_msg::stack_trace_on : "", flags.c_str());
}

// Where a longword lies in the dump: bytes from the stack pointer, and its
// address where the dump gives one.
std::string slot(const stack_trace& trace, std::uint32_t offset) {
  if (!trace.stack_pointer) return fill_in(info_msg::stack_slot, number(offset));
  return fill_in(info_msg::stack_slot_at, number(offset), number(*trace.stack_pointer + offset));
}

// A text address as the backtrace names it: its symbol (+ the bytes
// behind it), else its program's text and the offset into it.
std::string text_name(const where_answers& where, const where_answer& answer) {
  for (const place& p : where.places_of(answer)) {
    if (p.part != place_part::text) continue;
    if (!p.has_symbol) {
      return fill_in(info_msg::stack_part_offset, shown(where.name(p.record)).c_str(),
                     number(p.offset));
    }
    const std::string name = shown(where.name(p.symbol.name));
    if (p.symbol.offset == 0) return name;
    return fill_in(info_msg::symbol_plus_offset, name.c_str(), p.symbol.offset);
  }
  return {};
}

void print_frame(std::FILE* out, const stack_trace& trace, const exception_frame& frame,
                 const stack_text_parts& parts) {
  const char* kind = entry_of(frame_entries, frame.kind).words;
  const where_answer& pc = trace.where.answers[frame.pc_answer];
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
      entry_of(access_space_entries, frame.space).words, static_cast<unsigned>(frame.space));
  std::fprintf(out, info_msg::stack_access_address, number(frame.access_address));
  parts.place(trace.where.answers[frame.access_answer], info_msg::stack_indent);
  if (frame.even_access) std::fputs(info_msg::stack_even_access, out);
  std::fprintf(out, info_msg::stack_registers, number(frame.instruction_register),
               number(frame.status_register), status_words(frame).c_str());
  std::fprintf(out, info_msg::stack_pc, number(frame.program_counter));
  parts.place(pc, info_msg::stack_indent);
  const char* fit = entry_of(register_fit_entries, frame.fit).words;
  if (frame.faulting.empty()) {
    std::fprintf(out, fit, number(frame.instruction_register));
    return;
  }
  for (const instruction& i : frame.faulting) {
    std::fprintf(out, fit, number(i.address), number(frame.program_counter - i.address));
    parts.code(i, info_msg::stack_indent);
  }
}

}  // namespace

void print_stack_text(std::FILE* out, const stack_trace& trace, const stack_text_parts& parts) {
  const std::string words = counted(info_msg::n_words, trace.words);
  if (trace.stack_pointer) {
    std::fprintf(out, info_msg::stack_dump_at, trace.path.c_str(), words.c_str(),
                 number(*trace.stack_pointer));
  } else {
    std::fprintf(out, info_msg::stack_dump_unplaced, trace.path.c_str(), words.c_str());
  }
  if (trace.frame) print_frame(out, trace, *trace.frame, parts);
  std::fputs(trace.calls.empty() ? info_msg::stack_no_calls : info_msg::stack_backtrace, out);
  for (std::size_t k = 0; k < trace.calls.size(); ++k) {
    const stack_call& c = trace.calls[k];
    std::string where = slot(trace, c.offset);
    if (c.frame) where = fill_in(info_msg::stack_slot_frame, where.c_str(), number(*c.frame));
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
  if (!trace.stack_pointer) std::fputs(info_msg::stack_no_chain_unplaced, out);
  for (const frame_chain& chain : trace.chains) {
    std::string frames;
    for (const std::uint32_t at : chain.frames) {
      if (!frames.empty()) frames += info_msg::stack_chain_link;
      frames += fill_in(info_msg::stack_chain_frame, number(at));
    }
    std::fprintf(out, info_msg::stack_chain, frames.c_str(),
                 fill_in(entry_of(chain_end_entries, chain.end).words, number(chain.next)).c_str());
  }
}

}  // namespace brenlo::info
