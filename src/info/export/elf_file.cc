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
constexpr std::uint32_t pt_load = 1, pf_x = 1, pf_r = 4;
constexpr std::uint32_t sht_progbits = 1, sht_symtab = 2, sht_strtab = 3;
constexpr std::uint32_t shf_alloc = 2, shf_execinstr = 4;
constexpr std::uint8_t stt_object = 1, stt_func = 2;
constexpr std::uint16_t shn_abs = 0xFFF1;
constexpr std::size_t ehdr_size = 52, phdr_size = 32, shdr_size = 40, sym_size = 16;

// A part of a record that is a section of its own.
struct part {
  std::string name;  // the record's, and the part's: "BLINK.APL.text"
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  bool code = false;
};

// A symbol of a program's listing, and the section it is in (shn_abs for
// none).
struct elf_symbol {
  std::string name;
  std::uint32_t value = 0;
  std::uint8_t kind = 0;
  std::uint16_t in = 0;
};

// Each record's parts in order, handed to on_part (the null section is the
// first, so the first part is section 1), and each symbol of its
// program's listing to on_symbol. The same walk over the records counts
// them and then writes their names, their symbols and their headers, so
// that none of them is held: a million records make a million sections.
template <typename OnPart, typename OnSymbol>
void each_part(const elf_image& image, OnPart on_part, OnSymbol on_symbol) {
  std::size_t sections = 1;
  const auto add = [&](const std::string& name, std::uint64_t offset, std::uint32_t size,
                       bool code) {
    on_part(part{name, offset, size, code});
    return static_cast<std::uint16_t>(sections++);
  };
  for (std::size_t i = 0; i < image.records->size(); ++i) {
    const record_info r = (*image.records)[i];
    const std::string name = r.name;
    const std::uint64_t body = r.offset + record_header_size;
    if (!r.is_program) {
      add(name + ".header", r.offset, record_header_size, false);
      if (r.size > 0) add(name + ".body", body, r.size, false);
      continue;
    }
    add(name + ".header", r.offset, record_text_offset, false);
    const std::uint32_t text_length = r.program.lengths.text;
    const std::uint16_t text =
        text_length > 0 ? add(name + ".text", r.offset + record_text_offset, text_length, true) : 0;
    if (r.program.lengths.data > 0) {
      add(name + ".data", r.offset + record_text_offset + text_length, r.program.lengths.data,
          false);
    }
    const symbol_table* listing = image.listings[i];
    if (listing == nullptr) continue;
    for (const symbol& s : listing->all) {
      const unsigned section_bits = s.type & section_mask;
      if (section_bits == section_text && text != 0) {
        on_symbol(elf_symbol{s.name, s.value, stt_func, text});
      } else {
        on_symbol(elf_symbol{name + ":" + s.name, s.value, stt_object, shn_abs});
      }
    }
  }
}

void put16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v >> 8));
  out.push_back(static_cast<unsigned char>(v));
}
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(v >> shift));
}

// The names of the three tables behind the image's bytes, in .shstrtab
// behind those of the parts.
constexpr char table_names[] = ".shstrtab\0.strtab\0.symtab";
constexpr std::uint32_t strtab_name_at = 10, symtab_name_at = 18;

}  // namespace

std::optional<export_trouble> export_elf(const std::string& path, const elf_image& image) {
  const std::uint32_t image_at = ehdr_size + phdr_size;  // the image's bytes in the file
  const std::size_t records = image.records->size();
  const std::uint64_t extent = records == 0 ? 0 : image.records->end_of(records - 1);
  // What the tables take, counted first: each begins with its null entry.
  std::uint32_t parts = 0, symbol_count = 1;
  std::uint32_t names_size = 1, symbol_names_size = 1;
  each_part(
      image,
      [&](const part& p) {
        ++parts;
        names_size += static_cast<std::uint32_t>(p.name.size() + 1);
      },
      [&](const elf_symbol& s) {
        ++symbol_count;
        symbol_names_size += static_cast<std::uint32_t>(s.name.size() + 1);
      });
  const std::uint32_t table_names_at = names_size;
  names_size += sizeof table_names;
  const std::uint32_t shstrtab_at = image_at + static_cast<std::uint32_t>(extent);
  const std::uint32_t strtab_at = shstrtab_at + names_size;
  const std::uint32_t symtab_at = (strtab_at + symbol_names_size + 3) & ~std::uint32_t{3};
  const std::uint32_t symtab_size = symbol_count * static_cast<std::uint32_t>(sym_size);
  const std::uint32_t section_headers = (symtab_at + symtab_size + 3) & ~std::uint32_t{3};
  const std::uint32_t shstrndx = parts + 1, strtab = parts + 2;
  const std::uint32_t section_count = parts + 4;

  std::vector<unsigned char> head;
  const unsigned char ident[16] = {0x7F, 'E', 'L', 'F', 1, 2, 1};  // 32-bit, big-endian
  head.insert(head.end(), ident, ident + 16);
  put16(head, et_exec);
  put16(head, em_68k);
  put32(head, 1);  // version
  put32(head, image.start);
  put32(head, ehdr_size);
  put32(head, section_headers);
  put32(head, 0);  // flags
  put16(head, ehdr_size);
  put16(head, phdr_size);
  put16(head, 1);
  put16(head, shdr_size);
  put16(head, static_cast<std::uint16_t>(section_count));
  put16(head, static_cast<std::uint16_t>(shstrndx));
  // One segment: the image, where the device has it.
  put32(head, pt_load);
  put32(head, image_at);
  put32(head, image.start);
  put32(head, image.start);
  put32(head, static_cast<std::uint32_t>(extent));
  put32(head, static_cast<std::uint32_t>(extent));
  put32(head, pf_r | pf_x);
  put32(head, 2);

  whole_output file;
  const auto failed = [&file, &path] {
    return export_trouble{path, export_trouble::kind::unwritable, file.reason()};
  };
  if (!file.open(path, false)) return failed();
  std::FILE* out = file.stream();
  bool written = true;
  std::uint64_t at = 0;  // in the file
  const auto write = [out, &written, &at](const void* bytes, std::size_t size) {
    written = written && std::fwrite(bytes, 1, size, out) == size;
    at += size;
  };
  const auto pad = [&write, &at] {
    static constexpr unsigned char zeros[3] = {};
    write(zeros, (4 - at % 4) % 4);
  };
  std::vector<unsigned char> entry;
  const auto section_header = [&write, &entry](std::initializer_list<std::uint32_t> fields) {
    entry.clear();
    for (const std::uint32_t v : fields) put32(entry, v);
    write(entry.data(), entry.size());
  };
  write(head.data(), head.size());
  write(image.bytes.data(), static_cast<std::size_t>(extent));
  // .shstrtab, then .strtab: each name with its NUL.
  write("", 1);
  each_part(
      image, [&write](const part& p) { write(p.name.c_str(), p.name.size() + 1); },
      [](const elf_symbol&) {});
  write(table_names, sizeof table_names);
  write("", 1);
  each_part(
      image, [](const part&) {},
      [&write](const elf_symbol& s) { write(s.name.c_str(), s.name.size() + 1); });
  pad();
  // .symtab: all local, as names may repeat.
  static constexpr unsigned char null_symbol[sym_size] = {};
  write(null_symbol, sizeof null_symbol);
  std::uint32_t name_at = 1;
  each_part(
      image, [](const part&) {},
      [&](const elf_symbol& s) {
        entry.clear();
        put32(entry, name_at);
        put32(entry, s.value);
        put32(entry, 0);
        entry.push_back(s.kind);
        entry.push_back(0);
        put16(entry, s.in);
        write(entry.data(), entry.size());
        name_at += static_cast<std::uint32_t>(s.name.size() + 1);
      });
  pad();
  // The section headers: the null one, each part, the three tables.
  section_header({0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  name_at = 1;
  each_part(
      image,
      [&](const part& p) {
        section_header({name_at, sht_progbits, shf_alloc | (p.code ? shf_execinstr : 0),
                        image.start + static_cast<std::uint32_t>(p.offset),
                        image_at + static_cast<std::uint32_t>(p.offset), p.size, 0, 0, 2, 0});
        name_at += static_cast<std::uint32_t>(p.name.size() + 1);
      },
      [](const elf_symbol&) {});
  section_header({table_names_at, sht_strtab, 0, 0, shstrtab_at, names_size, 0, 0, 1, 0});
  section_header({table_names_at + strtab_name_at, sht_strtab, 0, 0, strtab_at, symbol_names_size,
                  0, 0, 1, 0});
  // All local: the first global would stand at symbol_count.
  section_header({table_names_at + symtab_name_at, sht_symtab, 0, 0, symtab_at, symtab_size, strtab,
                  symbol_count, 4, static_cast<std::uint32_t>(sym_size)});
  if (!written || !file.commit()) return failed();
  return std::nullopt;
}

}  // namespace brenlo::info
