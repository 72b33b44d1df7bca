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
  std::int32_t count = 0;
  for (;;) {
    if (!visit(offset)) return;
    while (count < view.reloc_bytes && *at == 1) {
      offset += 254;
      ++at;
      ++count;
    }
    if (count >= view.reloc_bytes) return;
    offset += *at++;
    ++count;
    if (count >= view.reloc_bytes) return;
  }
}

}  // namespace

std::uint32_t fixed_up_value(const program_view& view, std::uint32_t v) {
  const std::uint32_t t = text_length(view);
  const std::uint32_t td = t + data_length(view);
  const std::uint32_t tdb = td + bss_length(view);
  if (v < t) return v + view.text_base;
  if (v < td) return v - t + view.data_base;
  if (v < tdb) return v - td + view.bss_base;
  return v;
}

bool fixups_in_bounds(const program_view& view) {
  const std::uint64_t segments = std::uint64_t{text_length(view)} + data_length(view);
  bool inside = true;
  walk_fixups(view, [&](std::uint32_t offset) {
    inside = std::uint64_t{offset} + 4 <= segments;
    return inside;
  });
  return inside;
}

void relocate_program(program_view& view) {
  if (view.data_base == 0) view.data_base = view.text_base + text_length(view);
  if (view.bss_base == 0) view.bss_base = view.data_base + data_length(view);
  walk_fixups(view, [&](std::uint32_t offset) {
    unsigned char* longword = view.text + offset;
    put_be32(longword, fixed_up_value(view, get_be32(longword)));
    return true;
  });
}

}  // namespace brenlo
