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

struct elf_symbol {
  std::string name;
  std::uint32_t value = 0, size = 0;
  std::uint8_t type = stt_object;
  std::uint16_t in = shn_abs;  // its section
};

// A program's text, data or bss as symbols: the part's own (part_name)
// over its bytes before the first listed symbol inside it, and each listed
// symbol of the part's section (by value, as the listing sorts them) up
// to the next or to the part's end; symbols of equal value but the last
// reach nowhere, so that the one --where names is the one tools keep. A
// listed symbol outside the part's bytes is absolute, of size 0.
void add_part(std::vector<elf_symbol>& out, const std::string& part_name,
              std::span<const symbol> listed, const std::string& prefix, std::uint32_t base,
              std::uint32_t length, std::uint8_t type, std::uint16_t in) {
  const std::uint64_t end = std::uint64_t{base} + length;
  const auto inside = [base, end](std::uint32_t value) { return value >= base && value < end; };
  std::uint64_t first = end;
  for (const symbol& s : listed) {
    if (inside(s.value)) {
      first = s.value;
      break;
    }
  }
  if (first > base)
    out.push_back({part_name, base, static_cast<std::uint32_t>(first - base), type, in});
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const symbol& s = listed[i];
    if (!inside(s.value)) {
      out.push_back({prefix + s.name, s.value, 0, type, shn_abs});
      continue;
    }
    const std::uint64_t next =
        i + 1 < listed.size() && listed[i + 1].value < end ? listed[i + 1].value : end;
    out.push_back({prefix + s.name, s.value, static_cast<std::uint32_t>(next - s.value), type, in});
  }
}

}  // namespace

std::optional<export_trouble> export_elf(const std::string& path, const export_facts& facts,
                                         const elf_image& image) {
  const std::uint32_t image_at = ehdr_size + phdr_size;  // the image's bytes in the file
  const std::vector<record_info>& records = *image.records;
  const std::uint32_t start = facts.start;
  const std::uint64_t extent = facts.extent;
  // Sections that wrap round past ffffffff would lie at 0: refused, as in
  // the hex formats.
  if (!within_addresses(start, extent)) {
    return export_trouble{path, export_trouble::kind::out_of_range, {}};
  }
  strings names;
  std::vector<section> sections(1);  // the null section
  std::vector<elf_symbol> symbols;
  // A part of a record as its section, and (but for a text, whose listed
  // symbols share it) as a symbol of the same name and extent.
  const auto add_section = [&](const std::string& name, std::uint64_t offset, std::uint32_t size,
                               bool code) {
    if (size == 0) return std::uint16_t{0};
    section s;
    s.name = names.add(name);
    s.type = sht_progbits;
    s.flags = shf_alloc | (code ? shf_execinstr : 0);
    s.address = start + static_cast<std::uint32_t>(offset);
    s.offset = image_at + static_cast<std::uint32_t>(offset);
    s.size = size;
    s.align = 2;
    sections.push_back(s);
    const auto index = static_cast<std::uint16_t>(sections.size() - 1);
    if (!code) symbols.push_back({name, s.address, size, stt_object, index});
    return index;
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info& r = records[i];
    const std::string name = r.name;
    add_section(name + ".header", r.offset, record_header_size, false);
    std::uint64_t at = r.offset + record_header_size;  // behind the parts so far
    const std::uint64_t body_end = at + r.size;
    if (r.is_program) {
      add_section(name + ".program-header", at, converted_header_size, false);
      at += converted_header_size;
      const stored_parts parts = stored_parts_of(r);
      const std::uint16_t text = add_section(name + ".text", at, parts.text, true);
      at += parts.text;
      add_section(name + ".stored-data", at, parts.data, false);
      at += parts.data;
      const symbol_table* listing = image.listings[i];
      const auto listed = [listing](unsigned bits) {
        return listing == nullptr ? std::span<const symbol>() : listing->section(bits);
      };
      const converted_fields& p = r.program;
      add_part(symbols, name + ".text", listed(section_text), "", p.bases.text, parts.text,
               stt_func, text);
      add_part(symbols, name + ".data", listed(section_data), name + ":", p.bases.data,
               p.lengths.data, stt_object, shn_abs);
      add_part(symbols, name + ".bss", listed(section_bss), name + ":", p.bases.bss, p.lengths.bss,
               stt_object, shn_abs);
      for (const symbol& s : listed(0)) symbols.push_back({name + ":" + s.name, s.value, 0});
    }
    // A file's bytes, or those of a program's body behind its parts.
    add_section(name + ".body", at, static_cast<std::uint32_t>(body_end - at), false);
    add_section(name + ".pad", body_end, r.size & 1u, false);
  }
  strings symbol_names;
  std::vector<unsigned char> symbol_bytes(sym_size, 0);  // the null symbol
  for (const elf_symbol& s : symbols) {
    put32(symbol_bytes, symbol_names.add(s.name));
    put32(symbol_bytes, s.value);
    put32(symbol_bytes, s.size);
    symbol_bytes.push_back(s.type);  // local: names may repeat
    symbol_bytes.push_back(0);
    put16(symbol_bytes, s.in);
  }
  const auto symbol_count = static_cast<std::uint32_t>(symbols.size() + 1);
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
  table(symtab_name, sht_symtab, symbol_bytes.size());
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
  put32(head, 1);                       // version
  put32(head, facts.text.value_or(0));  // the entry: the hex formats' start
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
  put32(head, start);
  put32(head, start);
  put32(head, static_cast<std::uint32_t>(extent));
  put32(head, static_cast<std::uint32_t>(extent));
  put32(head, pf_r | pf_x);
  put32(head, 2);

  std::vector<unsigned char> tail;
  tail.insert(tail.end(), names.bytes.begin(), names.bytes.end());
  tail.insert(tail.end(), symbol_names.bytes.begin(), symbol_names.bytes.end());
  while ((image_at + extent + tail.size()) % 4 != 0) tail.push_back(0);
  tail.insert(tail.end(), symbol_bytes.begin(), symbol_bytes.end());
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
