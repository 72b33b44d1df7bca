// The .SYM reader on any bytes, and the writer's lines read back.
//
// Byte 0 even: the rest is a listing file. The reader refuses it with a
// line inside the file, or reads symbols that the writer prints back as
// the same bytes (a name's trailing blanks are the field's).
// Byte 0 odd: the rest is a DRI symbol table; its entries, printed as the
// writer prints them, read back with their name bytes, section and value.
// Either way, a table read again holds what a new one would, and each
// address found in the bytes read as a crash log is, at its line and
// column, the word that reads as its value.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/hex.h"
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

// Every address found stands where it says, written as it says.
void check_addresses(const char* bytes, std::size_t size) {
  const std::string_view text(bytes, size);
  std::vector<std::size_t> line_starts{0};
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] == '\n') line_starts.push_back(i + 1);
  }
  std::uint64_t line = 1, column = 0;
  for (const info::text_address& a : info::find_text_addresses(text)) {
    require(a.line >= line && (a.line > line || a.column > column), "addresses out of order");
    line = a.line;
    column = a.column;
    require(a.line <= line_starts.size() && a.column >= 1, "an address off the text");
    const std::size_t at = line_starts[a.line - 1] + a.column - 1;
    require(at + a.length <= size && a.length >= 1 && a.length <= 10, "an address off its line");
    std::string_view word = text.substr(at, a.length);
    if (word[0] == '$') {
      word.remove_prefix(1);
    } else if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
      word.remove_prefix(2);
    }
    std::uint32_t value = 0;
    for (const char c : word) {
      const int d = hex_digit_value(c);
      require(d >= 0, "an address of other than hex digits");
      value = value << 4 | static_cast<std::uint32_t>(d);
    }
    require(value == a.address, "an address other than its digits");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  check_addresses(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    read_any(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    write_then_read(data + 1, size - 1);
  }
  return 0;
}
