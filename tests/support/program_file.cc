#include "support/program_file.h"

namespace brenlo::test {

void put_be32(bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

std::uint32_t get_be32(const bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | b[at + i];
  return v;
}

bytes symbol_entry(const symbol& s) {
  bytes e(14, 0);
  for (std::size_t i = 0; i < s.name.size() && i < 8; ++i)
    e[i] = static_cast<unsigned char>(s.name[i]);
  e[8] = static_cast<unsigned char>(s.type >> 8);
  e[9] = static_cast<unsigned char>(s.type);
  put_be32(e, 10, s.value);
  return e;
}

program_file worked_example() {
  program_file p;
  p.text = bytes(0x1000, 0x4E);
  p.data = bytes(0x200, 0xD0);
  p.bss = 0x300;
  put_be32(p.text, 0x10, 0x100);
  put_be32(p.text, 0x14, 0x1010);
  put_be32(p.text, 0x118, 0x1200);
  p.symbols = {{"start", 0xA200, 0x0},
               {"table", 0x8400, 0x1010},
               {"buffer", 0x8100, 0x1200},
               {"COUNT", 0xC000, 0x10}};
  p.first_fixup = 0x10;
  p.stream = {4, 1, 6, 0};
  return p;
}

bytes program_file::header() const {
  bytes h(28, 0);
  h[0] = static_cast<unsigned char>(branch >> 8);
  h[1] = static_cast<unsigned char>(branch);
  put_be32(h, 2, text_length.value_or(static_cast<std::uint32_t>(text.size())));
  put_be32(h, 6, data_length.value_or(static_cast<std::uint32_t>(data.size())));
  put_be32(h, 10, bss);
  put_be32(
      h, 14,
      symbol_length.value_or(static_cast<std::uint32_t>(14 * symbols.size() + symbol_tail.size())));
  put_be32(h, 18, reserved);
  put_be32(h, 22, flags);
  h[26] = static_cast<unsigned char>(reloc_flag >> 8);
  h[27] = static_cast<unsigned char>(reloc_flag);
  return h;
}

bytes program_file::build() const {
  bytes file = header();
  file.insert(file.end(), text.begin(), text.end());
  file.insert(file.end(), data.begin(), data.end());
  for (const auto& s : symbols) {
    const bytes e = symbol_entry(s);
    file.insert(file.end(), e.begin(), e.end());
  }
  file.insert(file.end(), symbol_tail.begin(), symbol_tail.end());
  if (first_fixup) {
    const std::size_t at = file.size();
    file.resize(at + 4);
    put_be32(file, at, *first_fixup);
    file.insert(file.end(), stream.begin(), stream.end());
  }
  return file;
}

bytes converted_program(std::uint32_t text_base, std::uint32_t t, std::uint32_t d) {
  bytes b(36 + t + d, 0x4E);
  b[0] = 0x60;
  b[1] = 0x1B;
  put_be32(b, 2, t);
  put_be32(b, 6, d);
  put_be32(b, 10, 8);
  put_be32(b, 22, text_base);
  put_be32(b, 28, 0x800);
  put_be32(b, 32, 0x800 + d);
  return b;
}

}  // namespace brenlo::test
