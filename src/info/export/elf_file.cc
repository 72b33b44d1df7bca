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
constexpr std::uint32_t sht_progbits = 1, sht_symtab = 2, sht_strtab = 3, sht_symtab_shndx = 18;
constexpr std::uint32_t shf_alloc = 2, shf_execinstr = 4;
constexpr std::uint8_t stt_object = 1, stt_func = 2;
// Section indices from shn_loreserve on are not sections' own: with that
// many sections the ELF header's counts move into section 0, and a
// symbol's index into the .symtab_shndx section (shn_xindex in its place).
constexpr std::uint32_t shn_loreserve = 0xFF00, shn_abs = 0xFFF1, shn_xindex = 0xFFFF;
constexpr std::uint32_t ehdr_size = 52, phdr_size = 32, shdr_size = 40, sym_size = 16;

// Where a symbol lies: a section's index, or no section (absolute).
constexpr std::uint32_t absolute = ~std::uint32_t{0};

struct elf_section {
  std::string name;
  std::uint32_t address = 0, size = 0;
  bool code = false;
};

struct elf_symbol {
  std::string name;
  std::uint32_t value = 0, size = 0;
  std::uint8_t type = stt_object;
  std::uint32_t in = absolute;
};

// A program's text, data or bss as symbols: the part's own (part_name)
// over its bytes before the first listed symbol inside it, and each listed
// symbol of the part's section (by value, as the listing sorts them) up
// to the next or to the part's end; symbols of equal value but the last
// reach nowhere, so that the one --where names is the one tools keep. A
// listed symbol outside the part's bytes is absolute, of size 0.
template <class Symbols>
void add_part(Symbols& on_symbol, const std::string& part_name, std::span<const symbol> listed,
              const std::string& prefix, std::uint32_t base, std::uint32_t length,
              std::uint8_t type, std::uint32_t in) {
  const std::uint64_t end = std::uint64_t{base} + length;
  const auto inside = [base, end](std::uint32_t value) { return value >= base && value < end; };
  std::uint64_t first = end;
  for (const symbol& s : listed) {
    if (inside(s.value)) {
      first = s.value;
      break;
    }
  }
  if (first > base) {
    on_symbol(elf_symbol{part_name, base, static_cast<std::uint32_t>(first - base), type, in});
  }
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const symbol& s = listed[i];
    if (!inside(s.value)) {
      on_symbol(elf_symbol{prefix + s.name, s.value, 0, type, absolute});
      continue;
    }
    const std::uint64_t next =
        i + 1 < listed.size() && listed[i + 1].value < end ? listed[i + 1].value : end;
    on_symbol(
        elf_symbol{prefix + s.name, s.value, static_cast<std::uint32_t>(next - s.value), type, in});
  }
}

// Each part of each record as a section (numbered from 1 in this order),
// and every symbol, handed to on_section and on_symbol as they are made:
// walked once to count them and once for each table written, so that no
// table is held whole (a million records would take ten times the image).
template <class Sections, class Symbols>
void walk_pieces(const elf_image& image, std::uint32_t start, Sections&& on_section,
                 Symbols&& on_symbol) {
  std::uint32_t sections = 0;
  // A part of a record as its section, and (but for a text, whose listed
  // symbols share it) as a symbol of the same name and extent.
  const auto add_section = [&](const std::string& name, std::uint64_t offset, std::uint32_t size,
                               bool code) {
    if (size == 0) return absolute;
    const std::uint32_t address = start + static_cast<std::uint32_t>(offset);
    on_section(elf_section{name, address, size, code});
    ++sections;
    if (!code) on_symbol(elf_symbol{name, address, size, stt_object, sections});
    return sections;
  };
  const record_list& records = *image.records;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info r = records[i];
    const std::string name = r.name;
    add_section(name + ".header", r.offset, record_header_size, false);
    std::uint64_t at = r.offset + record_header_size;  // behind the parts so far
    const std::uint64_t body_end = at + r.size;
    if (r.is_program) {
      add_section(name + ".program-header", at, converted_header_size, false);
      at += converted_header_size;
      const stored_parts parts = stored_parts_of(r);
      const std::uint32_t text = add_section(name + ".text", at, parts.text, true);
      at += parts.text;
      add_section(name + ".stored-data", at, parts.data, false);
      at += parts.data;
      const symbol_table* listing = image.listings[i];
      const auto listed = [listing](unsigned bits) {
        return listing == nullptr ? std::span<const symbol>() : listing->section(bits);
      };
      const converted_fields& p = r.program;
      add_part(on_symbol, name + ".text", listed(section_text), "", p.bases.text, parts.text,
               stt_func, text);
      add_part(on_symbol, name + ".data", listed(section_data), name + ":", p.bases.data,
               p.lengths.data, stt_object, absolute);
      add_part(on_symbol, name + ".bss", listed(section_bss), name + ":", p.bases.bss,
               p.lengths.bss, stt_object, absolute);
      for (const symbol& s : listed(0)) {
        on_symbol(elf_symbol{name + ":" + s.name, s.value, 0, stt_object, absolute});
      }
    }
    // A file's bytes, or those of a program's body behind its parts.
    add_section(name + ".body", at, static_cast<std::uint32_t>(body_end - at), false);
    add_section(name + ".pad", body_end, r.size & 1u, false);
  }
}

// The file's bytes, handed on a block at a time; the first failure is
// kept by the output.
class elf_writer {
 public:
  explicit elf_writer(whole_output& file) : file_(file) { block_.reserve(block_size); }

  void put(const void* bytes, std::size_t count) {
    written_ += count;
    if (count >= block_size) {
      flush();
      ok_ = ok_ && file_.write(bytes, count);
      return;
    }
    const auto* b = static_cast<const unsigned char*>(bytes);
    block_.insert(block_.end(), b, b + count);
    if (block_.size() >= block_size) flush();
  }
  void put8(std::uint8_t v) { put(&v, 1); }
  void put16(std::uint32_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    put(b, 2);
  }
  void put32(std::uint32_t v) {
    unsigned char b[4];
    put_be32(b, v);
    put(b, 4);
  }
  void name(const std::string& s) { put(s.c_str(), s.size() + 1); }
  // Zeros up to the file offset at.
  void pad_to(std::uint64_t at) {
    while (written_ < at) put8(0);
  }
  void section_header(std::uint32_t name, std::uint32_t type, std::uint32_t flags,
                      std::uint32_t address, std::uint32_t offset, std::uint32_t size,
                      std::uint32_t link, std::uint32_t info, std::uint32_t align,
                      std::uint32_t entry_size) {
    for (const std::uint32_t v :
         {name, type, flags, address, offset, size, link, info, align, entry_size}) {
      put32(v);
    }
  }
  // Whether every byte was written.
  bool finish() {
    flush();
    return ok_;
  }

 private:
  static constexpr std::size_t block_size = 65536;
  void flush() {
    ok_ = ok_ && file_.write(block_.data(), block_.size());
    block_.clear();
  }
  whole_output& file_;
  std::vector<unsigned char> block_;
  std::uint64_t written_ = 0;
  bool ok_ = true;
};

std::uint64_t aligned4(std::uint64_t at) { return (at + 3) & ~std::uint64_t{3}; }

}  // namespace

elf_image elf_of(const image& walked, const image_listings& listings) {
  elf_image elf;
  elf.bytes = walked.bytes;
  elf.records = &walked.records();
  for (std::size_t i = 0; i < walked.records().size(); ++i) elf.listings.push_back(listings.of(i));
  return elf;
}

std::optional<trouble> export_elf(const std::string& path, const export_facts& facts,
                                  const elf_image& image) {
  const std::uint32_t start = facts.start;
  const std::uint64_t extent = facts.extent;
  // Sections that wrap round past ffffffff would lie at 0: refused, as in
  // the hex formats.
  if (!within_addresses(start, extent)) {
    return trouble{trouble_kind::out_of_range, path};
  }
  // Counted first: every offset in the file follows from these.
  std::uint64_t pieces = 0, symbols = 0, section_names = 1, symbol_names = 1;
  walk_pieces(
      image, start,
      [&](const elf_section& s) {
        ++pieces;
        section_names += s.name.size() + 1;
      },
      [&](const elf_symbol& s) {
        ++symbols;
        symbol_names += s.name.size() + 1;
      });
  const std::string table_names[] = {".shstrtab", ".strtab", ".symtab", ".symtab_shndx"};
  // The tables behind the pieces; .symtab_shndx only where some index
  // does not fit a symbol's 16 bits.
  const bool extended = pieces >= shn_loreserve;
  const std::uint64_t tables = extended ? 4 : 3;
  const std::uint64_t sections = 1 + pieces + tables;
  for (std::uint64_t t = 0; t < tables; ++t) section_names += table_names[t].size() + 1;
  const std::uint64_t image_at = ehdr_size + phdr_size;
  const std::uint64_t shstrtab_at = image_at + extent;
  const std::uint64_t strtab_at = shstrtab_at + section_names;
  const std::uint64_t symtab_at = aligned4(strtab_at + symbol_names);
  const std::uint64_t symtab_size = (symbols + 1) * sym_size;
  const std::uint64_t shndx_at = symtab_at + symtab_size;
  const std::uint64_t shndx_size = extended ? (symbols + 1) * 4 : 0;
  const std::uint64_t headers_at = aligned4(shndx_at + shndx_size);
  // ELF32 offsets are 32 bits; inputs of at most 256 MiB stay well below.
  const auto at32 = [](std::uint64_t at) { return static_cast<std::uint32_t>(at); };
  const auto shstrndx = at32(1 + pieces);

  whole_output file;
  const auto failed = [&file, &path] {
    return trouble{trouble_kind::cannot_write, path, file.reason()};
  };
  if (!file.open(path, false)) return failed();
  elf_writer out(file);
  const unsigned char ident[16] = {0x7F, 'E', 'L', 'F', 1, 2, 1};  // 32-bit, big-endian
  out.put(ident, sizeof ident);
  out.put16(et_exec);
  out.put16(em_68k);
  out.put32(1);                       // version
  out.put32(facts.text.value_or(0));  // the entry: the hex formats' start
  out.put32(ehdr_size);
  out.put32(at32(headers_at));
  out.put32(ef_m68k_m68000);
  out.put16(ehdr_size);
  out.put16(phdr_size);
  out.put16(1);
  out.put16(shdr_size);
  out.put16(sections < shn_loreserve ? at32(sections) : 0);
  out.put16(shstrndx < shn_loreserve ? shstrndx : shn_xindex);
  // One segment: the image, where the device has it.
  for (const std::uint64_t v :
       {std::uint64_t{pt_load}, image_at, std::uint64_t{start}, std::uint64_t{start}, extent,
        extent, std::uint64_t{pf_r | pf_x}, std::uint64_t{2}}) {
    out.put32(at32(v));
  }
  out.put(image.bytes.data(), static_cast<std::size_t>(extent));

  const auto no_sections = [](const elf_section&) {};
  const auto no_symbols = [](const elf_symbol&) {};
  out.put8(0);
  walk_pieces(
      image, start, [&out](const elf_section& s) { out.name(s.name); }, no_symbols);
  for (std::uint64_t t = 0; t < tables; ++t) out.name(table_names[t]);
  out.put8(0);
  walk_pieces(image, start, no_sections, [&out](const elf_symbol& s) { out.name(s.name); });
  out.pad_to(symtab_at);
  out.put(std::string(sym_size, '\0').data(), sym_size);  // the null symbol
  std::uint32_t name_at = 1;
  walk_pieces(image, start, no_sections, [&](const elf_symbol& s) {
    out.put32(name_at);
    name_at += at32(s.name.size() + 1);
    out.put32(s.value);
    out.put32(s.size);
    out.put8(s.type);  // local: names may repeat
    out.put8(0);
    out.put16(s.in == absolute ? shn_abs : s.in < shn_loreserve ? s.in : shn_xindex);
  });
  if (extended) {
    out.put32(0);
    walk_pieces(image, start, no_sections, [&out](const elf_symbol& s) {
      out.put32(s.in != absolute && s.in >= shn_loreserve ? s.in : 0);
    });
  }
  out.pad_to(headers_at);
  // The null section holds the counts that do not fit the ELF header.
  out.section_header(0, 0, 0, 0, 0, sections < shn_loreserve ? 0 : at32(sections),
                     shstrndx < shn_loreserve ? 0 : shstrndx, 0, 0, 0);
  name_at = 1;
  walk_pieces(
      image, start,
      [&](const elf_section& s) {
        out.section_header(name_at, sht_progbits, shf_alloc | (s.code ? shf_execinstr : 0),
                           s.address, at32(image_at + (s.address - start)), s.size, 0, 0, 2, 0);
        name_at += at32(s.name.size() + 1);
      },
      no_symbols);
  const std::uint32_t strtab = shstrndx + 1, symtab = shstrndx + 2;
  const std::uint64_t table_at[] = {shstrtab_at, strtab_at, symtab_at, shndx_at};
  const std::uint64_t table_size[] = {section_names, symbol_names, symtab_size, shndx_size};
  for (std::uint64_t t = 0; t < tables; ++t) {
    const std::uint32_t type = t < 2 ? sht_strtab : t == 2 ? sht_symtab : sht_symtab_shndx;
    // The symbol table's strings, and its first global (all are local);
    // the indices' symbol table.
    const std::uint32_t link = t == 2 ? strtab : t == 3 ? symtab : 0;
    const std::uint32_t info = t == 2 ? at32(symbols + 1) : 0;
    const std::uint32_t align = t < 2 ? 1 : 4;
    const std::uint32_t entry = t == 2 ? sym_size : t == 3 ? 4 : 0;
    out.section_header(name_at, type, 0, 0, at32(table_at[t]), at32(table_size[t]), link, info,
                       align, entry);
    name_at += at32(table_names[t].size() + 1);
  }
  if (!out.finish() || !file.commit()) return failed();
  return std::nullopt;
}

}  // namespace brenlo::info
