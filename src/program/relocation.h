#pragma once
// Relocating a loaded program to absolute addresses. Text, data and bss may
// each run anywhere; the longwords the relocation stream names hold offsets
// from the text start and become the addresses of the same places.

#include <cstdint>

#include "program/program_view.h"

namespace brenlo {

// Whether every fix-up offset o of the walk keeps o + 4 <= T + D. The view's
// lengths must lie within the loaded bytes.
bool fixups_in_bounds(const program_view& view);

// Completes data_base and bss_base where they are 0, then fixes up every
// longword the stream names; the caller has checked fixups_in_bounds. A
// longword v becomes, with T, D and B the segment lengths (unsigned 32-bit
// compares against T, T + D, T + D + B, all modulo 2^32):
//   v < T           v + text_base
//   v < T + D       v - T + data_base
//   v <= T + D + B  v - T - D + bss_base (the end of the bss: one past it)
//   otherwise       v (beyond the bss: it names no place and is left alone)
// Returns how many were left alone.
std::uint32_t relocate_program(program_view& view);

}  // namespace brenlo
