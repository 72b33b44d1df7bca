#pragma once
// --stack as text: the dump, the frame it starts with decoded, the
// backtrace (each return address, what it lies in, and the call behind
// which it lies), the text pointers behind no call, the LINK A6 chains.

#include <cstdio>
#include <functional>

#include "where/disassembly.h"
#include "where/stack_trace.h"
#include "where/where_answer.h"

namespace brenlo::info {

// How the listing's printer says a place (as --where says it) and an
// instruction (as --disassemble shows it), each behind an indent.
struct stack_text_parts {
  std::function<void(const where_answer& answer, const char* indent)> place;
  std::function<void(const instruction& shown, const char* indent)> code;
};

void print_stack_text(std::FILE* out, const stack_trace& trace, const stack_text_parts& parts);

}  // namespace brenlo::info
