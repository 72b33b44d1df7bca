#include "program/relocation.h"

namespace brenlo {

namespace {

// Calls visit(offset) for every fix-up offset in walk order until visit
// returns false. The first fix-up is at first_fixup as soon as the stream
// holds a byte; the stream's last byte never leads to one, and nothing
// behind reloc_bytes is read.
template <typename Visit>
void walk_fixups(const program_view& view, Visit visit) {
  if (view.reloc_bytes <= 0) return;
  std::uint32_t offset = view.first_fixup;
  const unsigned char* at = view.reloc_stream;
  const unsigned char* const end = at + view.reloc_bytes;
  for (;;) {
    if (!visit(offset)) return;
    while (at < end && *at == 1) {
      offset += 254;
      ++at;
    }
    if (at >= end) return;
    offset += *at++;
    if (at >= end) return;
  }
}

// The segment bounds and bases of one program, decoded once for its walk.
struct fixup_rule {
  explicit fixup_rule(const program_view& view)
      : t(text_length(view)),
        td(t + data_length(view)),
        tdb(td + bss_length(view)),
        text_base(view.text_base),
        data_base(view.data_base),
        bss_base(view.bss_base) {}

  // What is added to v, modulo 2^32; chosen by selects, not jumps, since
  // fixed-up longwords point into every segment in no order. The end of
  // the bss, T + D + B, is where the linker puts stack tops and loop ends:
  // it becomes the address one past the bss.
  std::uint32_t operator()(std::uint32_t v) const {
    std::uint32_t add = v <= tdb ? bss_base - td : 0;
    add = v < td ? data_base - t : add;
    add = v < t ? text_base : add;
    return v + add;
  }

  std::uint32_t t, td, tdb, text_base, data_base, bss_base;
};

}  // namespace

bool fixups_in_bounds(const program_view& view) {
  if (view.reloc_bytes <= 0) return true;
  const std::uint64_t segments = std::uint64_t{text_length(view)} + data_length(view);
  if (std::uint64_t{view.first_fixup} + 4 > segments) return false;
  // The walk never steps back, and from a first offset inside the segments
  // (below 2^18) it cannot wrap either: every offset lies inside when the
  // last does. The last is reached at the last byte before the stream's
  // final one that is not 1, having added every byte up to it (1 as 254).
  const unsigned char* stream = view.reloc_stream;
  std::int32_t last_step = view.reloc_bytes - 2;
  while (last_step >= 0 && stream[last_step] == 1) --last_step;
  std::uint64_t last = view.first_fixup;
  for (std::int32_t i = 0; i <= last_step; ++i) last += stream[i] == 1 ? 254u : stream[i];
  return last + 4 <= segments;
}

std::uint32_t relocate_program(program_view& view) {
  if (view.data_base == 0) view.data_base = view.text_base + text_length(view);
  if (view.bss_base == 0) view.bss_base = view.data_base + data_length(view);
  const fixup_rule fixed_up(view);
  unsigned char* text = view.text;
  std::uint32_t beyond_bss = 0;
  walk_fixups(view, [&](std::uint32_t offset) {
    unsigned char* longword = text + offset;
    const std::uint32_t v = get_be32(longword);
    beyond_bss += v > fixed_up.tdb ? 1u : 0u;
    put_be32(longword, fixed_up(v));
    return true;
  });
  return beyond_bss;
}

}  // namespace brenlo
