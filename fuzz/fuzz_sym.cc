// The .SYM reader on any bytes, and the writer's lines read back.
//
// Byte 0 even: the rest is a listing file. The reader refuses it with a
// line inside the file, or reads symbols that the writer prints back as
// the same bytes (a name's trailing blanks are the field's).
// Byte 0 odd: the rest is a DRI symbol table; its entries, printed as the
// writer prints them, read back with their name bytes, section and value.
// Either way, a table read again holds what a new one would, and the bytes
// read as a crash log give the same addresses a word at a time, in pieces
// of byte 0's size, as byte by byte.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "brenlo/sym_format.h"
#include "fuzz_support.h"
#include "where/sym_table.h"
#include "where/text_addresses.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

void dri_entry(const char* name, std::uint16_t type, std::uint32_t value, unsigned char* entry) {
  std::memset(entry, 0, symbol_entry_size);
  std::memcpy(entry, name, std::strlen(name));
  entry[symbol_type_offset] = static_cast<unsigned char>(type >> 8);
  entry[symbol_type_offset + 1] = static_cast<unsigned char>(type);
  put_be32(entry + symbol_value_offset, value);
}

std::string print(const std::vector<info::symbol>& symbols) {
  std::string out(sym_title, sym_title_size);
  for (const info::symbol& s : symbols) {
    unsigned char entry[symbol_entry_size];
    dri_entry(s.name, s.type, s.value, entry);
    char line[sym_entry_max];
    out.append(line, format_sym_entry(line, entry));
  }
  return out;
}

void read_any(const char* bytes, std::size_t size) {
  info::symbol_table table;
  const auto trouble = info::parse_sym_bytes(bytes, size, table);
  // A table that held other symbols is written over.
  info::symbol_table again;
  again.all.resize(size / 8 + 3);
  for (info::symbol& s : again.all) {
    std::memset(s.name, 'Z', sizeof s.name);
    s.type = 0xFFFF;
    s.value = 0xFFFFFFFF;
  }
  const auto trouble_again = info::parse_sym_bytes(bytes, size, again);
  require(trouble.has_value() == trouble_again.has_value() &&
              (!trouble || trouble->line == trouble_again->line),
          "a table read again says otherwise");
  require(again.all.size() == table.all.size(), "a table read again holds more or fewer");
  for (std::size_t i = 0; i < table.all.size(); ++i) {
    const info::symbol& a = table.all[i];
    const info::symbol& b = again.all[i];
    require(std::strcmp(a.name, b.name) == 0 && a.type == b.type && a.value == b.value,
            "a table read again holds another symbol");
  }
  if (trouble) {
    unsigned long lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines += bytes[i] == '\n' ? 1 : 0;
    require(trouble->line >= 1 && trouble->line <= lines, "a trouble outside the file's lines");
    return;
  }
  require(print(table.all) == std::string(bytes, size), "a listing read does not print back");
}

void write_then_read(const unsigned char* table, std::size_t size) {
  std::string listing(sym_title, sym_title_size);
  const std::size_t count = size / symbol_entry_size;
  for (std::size_t i = 0; i < count; ++i) {
    char line[sym_entry_max];
    listing.append(line, format_sym_entry(line, table + i * symbol_entry_size));
  }
  info::symbol_table read;
  require(!info::parse_sym_bytes(listing.data(), listing.size(), read),
          "a written listing refused");
  require(read.all.size() == count, "symbols lost");
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* entry = table + i * symbol_entry_size;
    std::size_t length = 0;
    while (length < sym_name_max && entry[length] != 0) ++length;
    while (length > 0 && entry[length - 1] == ' ') --length;
    const info::symbol& s = read.all[i];
    require(std::strlen(s.name) == length && std::memcmp(s.name, entry, length) == 0,
            "a name changed");
    require(s.type == get_be16(entry + symbol_type_offset), "a type changed");
    require(s.value == get_be32(entry + symbol_value_offset), "a value changed");
  }
}

std::vector<std::uint64_t> addresses(const char* bytes, std::size_t size, std::size_t piece) {
  info::text_address_scanner scanner;
  info::text_address found;
  std::vector<std::uint64_t> seen;
  const auto see = [&seen](const info::text_address& a) {
    seen.insert(seen.end(), {a.address, a.line, a.column, a.length});
  };
  if (piece == 0) {
    for (std::size_t i = 0; i < size; ++i) {
      if (scanner.step(bytes[i], found)) see(found);
    }
  } else {
    for (std::size_t at = 0; at < size; at += piece) {
      scanner.feed(bytes + at, std::min(piece, size - at), see);
    }
  }
  if (scanner.finish(found)) see(found);
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto* text = reinterpret_cast<const char*>(data + 1);
  require(addresses(text, size - 1, data[0] / 2 + 1) == addresses(text, size - 1, 0),
          "a crash log read a word at a time finds other addresses");
  if (data[0] % 2 == 0) {
    read_any(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    write_then_read(data + 1, size - 1);
  }
  return 0;
}
