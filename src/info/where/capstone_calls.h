#pragma once
// The calls of Capstone's 68000 decoder that --disassemble makes. Where
// the executables are ELF the decoder is a module of its own, loaded by
// the first call here: its opcode table of 65,536 pointers would otherwise
// be relocated at the start of every run, --disassemble or not
// (docs/performance.md). Elsewhere it is linked in.

#include <capstone/capstone.h>

#include <string>

namespace brenlo::info {

struct capstone_calls {
  decltype(&cs_open) open = nullptr;
  decltype(&cs_close) close = nullptr;
  decltype(&cs_malloc) malloc = nullptr;
  decltype(&cs_free) free = nullptr;
  decltype(&cs_disasm_iter) disasm_iter = nullptr;
};

// The calls, or null where the decoder cannot be had; then reason says
// why, in the system's words.
const capstone_calls* capstone(std::string& reason);

}  // namespace brenlo::info
