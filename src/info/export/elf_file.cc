#include "export/elf_file.h"

#include <cstring>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "platform/whole_output.h"

namespace brenlo::info {

namespace {

// The ELF constants used (the System V ABI, and m68k's machine number).
constexpr std::uint16_t et_exec = 2, em_68k = 4;
// The CPU in e_flags (binutils' elf/m68k.h): the 68000, so that objdump
// decodes as the device does, not as a 68020 would.
constexpr std::uint32_t ef_m68k_m68000 = 0x01000000;
constexpr std::uint32_t pt_load = 1, pf_x = 1, pf_r = 4;
constexpr std::uint32_t sht_progbits = 1, sht_symtab = 2, sht_strtab = 3;
constexpr std::uint32_t shf_alloc = 2, shf_execinstr = 4;
constexpr std::uint8_t stt_object = 1, stt_func = 2;
constexpr std::uint16_t shn_abs = 0xFFF1;
constexpr std::size_t ehdr_size = 52, phdr_size = 32, shdr_size = 40, sym_size = 16;

struct section {
  std::uint32_t name = 0;  // in .shstrtab
  std::uint32_t type = 0, flags = 0, address = 0, offset = 0, size = 0;
  std::uint32_t link = 0, info = 0, align = 1, entry_size = 0;
};

// A string table: the names one behind the other, each with its NUL.
struct strings {
  std::vector<unsigned char> bytes{0};
  std::uint32_t add(const std::string& name) {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return at;
  }
};

void put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(v >> shift));
}

}  // namespace

std::optional<export_trouble> export_elf(const std::string& path, const elf_image& image) {
  const std::uint32_t image_at = ehdr_size + phdr_size;  // the image's bytes in the file
  const std::vector<record_info>& records = *image.records;
  const std::uint64_t extent =
      records.empty() ? 0 : records.back().offset + record_length(records.back());
  // Sections that wrap round past ffffffff would lie at 0: refused, as in
  // the hex formats.
  if (!within_addresses(image.start, extent)) {
    return export_trouble{path, export_trouble::kind::out_of_range, {}};
  }
  strings names, symbol_names;
  std::vector<section> sections(1);                 // the null section
  std::vector<unsigned char> symbols(sym_size, 0);  // the null symbol
  std::uint32_t symbol_count = 1;
  const auto add_section = [&](const std::string& name, std::uint64_t offset, std::uint32_t size,
                               bool code) {
    section s;
    s.name = names.add(name);
    s.type = sht_progbits;
    s.flags = shf_alloc | (code ? shf_execinstr : 0);
    s.address = image.start + static_cast<std::uint32_t>(offset);
    s.offset = image_at + static_cast<std::uint32_t>(offset);
    s.size = size;
    s.align = 2;
    sections.push_back(s);
    return static_cast<std::uint16_t>(sections.size() - 1);
  };
  const auto add_symbol = [&](const std::string& name, std::uint32_t value, std::uint8_t kind,
                              std::uint16_t in) {
    put32(symbols, symbol_names.add(name));
    put32(symbols, value);
    put32(symbols, 0);
    symbols.push_back(static_cast<unsigned char>(kind));  // local: names may repeat
    symbols.push_back(0);
    put16(symbols, in);
    ++symbol_count;
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info& r = records[i];
    const std::string name = r.name;
    const std::uint64_t body = r.offset + record_header_size;
    if (!r.is_program) {
      add_section(name + ".header", r.offset, record_header_size, false);
      if (r.size > 0) add_section(name + ".body", body, r.size, false);
      continue;
    }
    add_section(name + ".header", r.offset, record_text_offset, false);
    const stored_parts parts = stored_parts_of(r);
    const std::uint16_t text =
        parts.text > 0
            ? add_section(name + ".text", r.offset + record_text_offset, parts.text, true)
            : 0;
    if (parts.data > 0) {
      add_section(name + ".data", r.offset + record_text_offset + parts.text, parts.data, false);
    }
    const symbol_table* listing = image.listings[i];
    if (listing == nullptr) continue;
    for (const symbol& s : listing->all) {
      const unsigned section_bits = s.type & section_mask;
      if (section_bits == section_text && text != 0) {
        add_symbol(s.name, s.value, stt_func, text);
      } else {
        add_symbol(name + ":" + s.name, s.value, stt_object, shn_abs);
      }
    }
  }
  // The tables behind the image's bytes.
  const auto shstrtab_name = names.add(".shstrtab");
  const auto strtab_name = names.add(".strtab");
  const auto symtab_name = names.add(".symtab");
  std::uint32_t at = image_at + static_cast<std::uint32_t>(extent);
  const auto table = [&sections, &at](std::uint32_t name, std::uint32_t type, std::size_t size) {
    section s;
    s.name = name;
    s.type = type;
    s.offset = at;
    s.size = static_cast<std::uint32_t>(size);
    at += s.size;
    sections.push_back(s);
  };
  table(shstrtab_name, sht_strtab, names.bytes.size());
  const std::uint16_t shstrndx = static_cast<std::uint16_t>(sections.size() - 1);
  table(strtab_name, sht_strtab, symbol_names.bytes.size());
  const std::uint32_t strtab = static_cast<std::uint32_t>(sections.size() - 1);
  at = (at + 3) & ~std::uint32_t{3};
  table(symtab_name, sht_symtab, symbols.size());
  sections.back().link = strtab;
  sections.back().info = symbol_count;  // all local: the first global would stand here
  sections.back().align = 4;
  sections.back().entry_size = sym_size;
  const std::uint32_t section_headers = (at + 3) & ~std::uint32_t{3};

  std::vector<unsigned char> head;
  const unsigned char ident[16] = {0x7F, 'E', 'L', 'F', 1, 2, 1};  // 32-bit, big-endian
  head.insert(head.end(), ident, ident + 16);
  put16(head, et_exec);
  put16(head, em_68k);
  put32(head, 1);  // version
  put32(head, image.start);
  put32(head, ehdr_size);
  put32(head, section_headers);
  put32(head, ef_m68k_m68000);
  put16(head, ehdr_size);
  put16(head, phdr_size);
  put16(head, 1);
  put16(head, shdr_size);
  put16(head, static_cast<std::uint16_t>(sections.size()));
  put16(head, shstrndx);
  // One segment: the image, where the device has it.
  put32(head, pt_load);
  put32(head, image_at);
  put32(head, image.start);
  put32(head, image.start);
  put32(head, static_cast<std::uint32_t>(extent));
  put32(head, static_cast<std::uint32_t>(extent));
  put32(head, pf_r | pf_x);
  put32(head, 2);

  std::vector<unsigned char> tail;
  tail.insert(tail.end(), names.bytes.begin(), names.bytes.end());
  tail.insert(tail.end(), symbol_names.bytes.begin(), symbol_names.bytes.end());
  while ((image_at + extent + tail.size()) % 4 != 0) tail.push_back(0);
  tail.insert(tail.end(), symbols.begin(), symbols.end());
  while ((image_at + extent + tail.size()) % 4 != 0) tail.push_back(0);
  for (const section& s : sections) {
    for (const std::uint32_t v : {s.name, s.type, s.flags, s.address, s.offset, s.size, s.link,
                                  s.info, s.align, s.entry_size}) {
      put32(tail, v);
    }
  }

  whole_output file;
  const auto failed = [&file, &path] {
    return export_trouble{path, export_trouble::kind::unwritable, file.reason()};
  };
  if (!file.open(path, false)) return failed();
  const bool written = file.write(head.data(), head.size()) &&
                       file.write(image.bytes.data(), static_cast<std::size_t>(extent)) &&
                       file.write(tail.data(), tail.size());
  if (!written || !file.commit()) return failed();
  return std::nullopt;
}

}  // namespace brenlo::info
