#pragma once

#include <cstdint>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"

namespace brenlo {

// One loaded program file during its conversion. It owns nothing: header
// points at the 36-byte header buffer, the rest into the data area.
struct program_view {
  unsigned char* header = nullptr;        // bytes 0-27 as read, 28-35 built last
  unsigned char* text = nullptr;          // text, then data right behind it
  unsigned char* symbols = nullptr;       // first 14-byte symbol entry
  unsigned char* reloc_stream = nullptr;  // first relocation stream byte
  std::uint32_t first_fixup = 0;          // offset from text of the first fix-up
  std::int32_t reloc_bytes = 0;           // stream bytes loaded; <= 0: none
  std::uint32_t text_base = 0;            // target address of the text
  std::uint32_t data_base = 0;            // 0: text_base + text length
  std::uint32_t bss_base = 0;             // 0: data_base + data length
};

inline std::uint32_t text_length(const program_view& view) {
  return read_segment_lengths(view.header).text;
}
inline std::uint32_t data_length(const program_view& view) {
  return read_segment_lengths(view.header).data;
}
inline std::uint32_t bss_length(const program_view& view) {
  return read_segment_lengths(view.header).bss;
}
inline std::uint32_t symbol_table_length(const program_view& view) {
  return read_symbol_table_length(view.header);
}

}  // namespace brenlo
