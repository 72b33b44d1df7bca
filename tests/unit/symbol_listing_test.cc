#include "program/symbol_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "brenlo/sym_format.h"
#include "program/converter.h"
#include "support/program_file.h"
#include "where/sym_table.h"

namespace brenlo {
namespace {

using test::bytes;

const std::string title = "\tSymbol       Typ      Wert    \r\n\r\n";

class Listing : public testing::Test {
 protected:
  // Loads the program as the converter does, completes the bases as the
  // relocation does, and lists it into the scratch folder.
  void list(const test::program_file& file, std::uint32_t text_address = 0x206044) {
    const bytes all = file.build();
    std::memcpy(header, all.data(), 28);
    body.assign(all.begin() + 28, all.end());
    ASSERT_TRUE(describe_program(view, header, body.data(), body.size(), text_address));
    view.bss_base = view.data_base + test::get_be32(all, 6);
    opened_output opened;
    ASSERT_TRUE(list_symbols(view, name().c_str(), scratch, opened));
  }
  std::string name() const { return (folder / "PROG.SYM").string(); }
  std::string listing() const {
    const bytes b = folder.read("PROG.SYM");
    return std::string(b.begin(), b.end());
  }
  // The symbol table as it stands in the data area after the call.
  test::symbol entry(std::size_t i) const {
    const unsigned char* e = view.symbols + 14 * i;
    return {
        std::string(reinterpret_cast<const char*>(e), strnlen(reinterpret_cast<const char*>(e), 8)),
        static_cast<std::uint16_t>(e[8] << 8 | e[9]), test::get_be32(bytes(e + 10, e + 14), 0)};
  }

  test::scratch_folder folder;
  unsigned char header[36] = {};
  bytes body;
  symbol_sort_scratch scratch;
  program_view view;
};

TEST_F(Listing, WorkedExample) {
  test::program_file file;
  file.text = bytes(0x1000, 0);
  file.data = bytes(0x200, 0);
  file.bss = 0x300;
  file.symbols = {{"start", 0xA200, 0x0},
                  {"table", 0x8400, 0x1010},
                  {"buffer", 0x8100, 0x1200},
                  {"COUNT", 0xC000, 0x10}};
  list(file);
  EXPECT_EQ(view.bss_base, 0xA00u);
  const std::string expected = title +
                               "\tCOUNT        CONST          10 c000\r\n"
                               "\tbuffer       BSS           a00 8100\r\n"
                               "\tstart        TEXT       206044 a200\r\n"
                               "\ttable        DATA          810 8400\r\n";
  EXPECT_EQ(listing(), expected);
  EXPECT_EQ(listing().size(), 187u);
  // Sorted and made absolute in place.
  EXPECT_EQ(entry(0).name, "COUNT");
  EXPECT_EQ(entry(1).value, 0xA00u);
  EXPECT_EQ(entry(3).value, 0x810u);
}

TEST_F(Listing, SectionsSortAndValuesWrap) {
  test::program_file file;
  file.text = bytes(0x1000, 0);
  file.data = bytes(0x10, 0);
  file.symbols = {
      {"data2", 0x0400, 0x1008}, {"wrapped", 0x0400, 0x100},
      {"odd", 0x0300, 0x1004},   {"six", 0x0600, 0x1},
      {"seven", 0x0700, 0x2},    {"five", 0x0500, 0x3},
      {"text", 0x0200, 0x20},    {"bss", 0x0100, 0x1010},
      {"c800", 0x0800, 0x5},     {"ABCDEFGH", 0x0000, 0xFFFFFFFF},
      {"", 0x0000, 0x0},
  };
  list(file);
  // Every section bit adds its term (bss: 0x810 - 0x10 - 0x1000, data:
  // 0x800 - 0x1000, text: 0x206044), modulo 2^32; a data value below the
  // text length less the data base wraps and sorts by its wrapped value.
  const std::string expected = title +
                               "\t             CONST           0 0000\r\n"
                               "\tc800         CONST           5 0800\r\n"
                               "\tABCDEFGH     CONST    ffffffff 0000\r\n"
                               "\tbss          BSS           810 0100\r\n"
                               "\ttext         TEXT       206064 0200\r\n"
                               "\todd          ?          206848 0300\r\n"
                               "\tdata2        DATA          808 0400\r\n"
                               "\twrapped      DATA     fffff900 0400\r\n"
                               "\tfive         ?        fffff003 0500\r\n"
                               "\tsix          ?          205845 0600\r\n"
                               "\tseven        ?          205046 0700\r\n";
  EXPECT_EQ(listing(), expected);
}

TEST_F(Listing, EqualEntriesKeepTableOrder) {
  test::program_file file;
  file.text = bytes(0x10, 0);
  for (const char* n : {"zeta", "alpha", "mid", "beta"}) file.symbols.push_back({n, 0x0200, 4});
  file.symbols.push_back({"first", 0x0200, 0});
  list(file, 0);
  EXPECT_EQ(listing(), title +
                           "\tfirst        TEXT            0 0200\r\n"
                           "\tzeta         TEXT            4 0200\r\n"
                           "\talpha        TEXT            4 0200\r\n"
                           "\tmid          TEXT            4 0200\r\n"
                           "\tbeta         TEXT            4 0200\r\n");
}

TEST_F(Listing, LargestTableSortsStably) {
  // As many entries as a data area can hold, with many equal keys.
  test::program_file file;
  const std::size_t count = 262108 / 14;
  for (std::size_t i = 0; i < count; ++i) {
    file.symbols.push_back(
        {"s" + std::to_string(i % 1000000), 0x0000, static_cast<std::uint32_t>((i * 7919) % 97)});
  }
  list(file);
  for (std::size_t i = 1; i < count; ++i) {
    const auto a = entry(i - 1);
    const auto b = entry(i);
    ASSERT_LE(a.value, b.value) << i;
    if (a.value == b.value) {
      ASSERT_LT(std::stoul(a.name.substr(1)), std::stoul(b.name.substr(1))) << i;
    }
  }
  EXPECT_EQ(listing().size(), 35u + 38u * count);
}

TEST_F(Listing, NameBytesPassThroughAndLineFeedsBecomeCrLf) {
  test::program_file file;
  file.text = bytes(0x10, 0);
  file.symbols = {{std::string("a\nb\x01\xE4"), 0x0000, 1},
                  {std::string("abc\0def", 7), 0x0000, 2}};
  list(file);
  EXPECT_EQ(listing(), title +
                           "\ta\r\nb\x01\xE4        CONST           1 0000\r\n"
                           "\tabc          CONST           2 0000\r\n");
}

// Each line as the listing's printf pattern prints it, whatever the name,
// section, type and value: the listing is formatted without printf, so this
// pins its bytes to the pattern the reader reads by.
TEST_F(Listing, LinesAreThoseOfTheEntryPattern) {
  test::program_file file;
  file.text = bytes(0x10, 0);
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return seed >> 8;
  };
  for (int i = 0; i < 2000; ++i) {
    std::string name;
    // Printable bytes, blanks and now and then a line feed.
    for (std::uint32_t n = next() % 9; n > 0; --n) {
      const std::uint32_t c = next() % 96;
      name += c == 95 ? '\n' : static_cast<char>(0x20 + c);
    }
    file.symbols.push_back({name, static_cast<std::uint16_t>(next()), next() * 977});
  }
  list(file);
  const std::size_t count = file.symbols.size();
  std::string expected = title;
  for (std::size_t i = 0; i < count; ++i) {
    const test::symbol e = entry(i);  // sorted and made absolute in place
    char line[64];
    const int n = std::snprintf(line, sizeof line, sym_entry_format, e.name.c_str(),
                                section_word(e.type), static_cast<unsigned long>(e.value), e.type);
    for (int k = 0; k < n; ++k)
      expected += line[k] == '\n' ? std::string("\r\n") : std::string(1, line[k]);
  }
  EXPECT_EQ(listing(), expected);
}

// Every listing the writer writes, the reader reads: each symbol comes
// back with its name bytes (but for trailing blanks, which the listing
// pads with), its section and its value, in the listing's order.
TEST_F(Listing, EveryListingWrittenReadsBackSymbolBySymbol) {
  std::uint32_t seed = 777;
  const auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return seed >> 8;
  };
  const std::string special[] = {
      "\n",       "\r",       "\r\n",  "\n\r",    "EIGHTCHR", "\n\n\n\n\n\n\n\n",
      "\x01\x1b", "\xe4\xff", " lead", "trail  ", "\t"};
  for (int round = 0; round < 20; ++round) {
    test::program_file file;
    file.text = bytes(0x100, 0);
    file.data = bytes(0x40, 0);
    file.bss = 0x20;
    for (int i = 0; i < 300; ++i) {
      std::string name;
      if (i < 11) {
        name = special[i];
      } else {
        for (std::uint32_t n = next() % 9; n > 0; --n) {
          name += static_cast<char>(next() % 255 + 1);  // any byte but NUL
        }
      }
      const std::uint16_t sections[] = {0x0000, 0x0100, 0x0200, 0x0400, 0x0300, 0x8200};
      file.symbols.push_back({name, sections[next() % 6], next() % 0x1C0});
    }
    list(file);
    info::symbol_table table;
    const auto trouble = info::read_sym_file(name(), table);
    ASSERT_FALSE(trouble.has_value()) << trouble->line << ": " << trouble->reason;
    ASSERT_EQ(table.all.size(), file.symbols.size());
    for (std::size_t i = 0; i < table.all.size(); ++i) {
      const test::symbol written = entry(i);  // sorted and made absolute in place
      std::string trimmed = written.name;
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      EXPECT_EQ(std::string(table.all[i].name), trimmed) << i;
      EXPECT_EQ(table.all[i].type & 0x0700, written.type & 0x0700) << i;
      EXPECT_EQ(table.all[i].value, written.value) << i;
    }
  }
}

TEST_F(Listing, TableRemainderIsIgnored) {
  test::program_file file;
  file.text = bytes(0x10, 0);
  file.symbols = {{"one", 0, 1}, {"two", 0, 2}};
  file.symbol_tail = {0xAA, 0xBB};  // S = 30: two entries
  list(file);
  EXPECT_EQ(listing().size(), 35u + 2 * 38u);
}

TEST_F(Listing, NoEntriesLeaveAnOlderListingAlone) {
  folder.write("PROG.SYM", "older");
  test::program_file file;
  file.text = bytes(0x10, 0);
  file.symbol_tail = bytes(13, 0x41);
  list(file);
  EXPECT_EQ(listing(), "older");
}

TEST_F(Listing, UncreatableListingLeavesEntriesAsRead) {
  folder.make_folder("PROG.SYM");
  test::program_file file;
  file.text = bytes(0x10, 0);
  file.symbols = {{"late", 0x0200, 8}, {"early", 0x0200, 4}};
  list(file);
  EXPECT_EQ(entry(0).name, "late");
  EXPECT_EQ(entry(0).value, 8u);
}

TEST(SymOrder, SectionThenUnsignedValueNamesAside) {
  // Only the section bits count of the type: 0x8200 sorts with 0x0200.
  EXPECT_LT(sym_order(0x0200, 1), sym_order(0x8200, 0xFFFFFFFF));
  EXPECT_LT(sym_order(0x0100, 0xFFFFFFFF), sym_order(0x0200, 1));
  EXPECT_LT(sym_order(0x0200, 0xFFFFFFFF), sym_order(0x0300, 0));
  EXPECT_LT(sym_order(0x0300, 0xFFFFFFFF), sym_order(0x0400, 0));
  EXPECT_EQ(sym_order(0x0200, 1), sym_order(0xA200, 1));
}

}  // namespace
}  // namespace brenlo
