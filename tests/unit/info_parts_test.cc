// The parts of brenlo-info below its run: chip sizes, the names extraction
// takes, lanes of different lengths. A symbol listing's lines are the
// format's (format_test.cc).

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "checks/address_check.h"
#include "checks/chip_size.h"
#include "checks/test_pattern.h"
#include "diagnosis/chip_pins.h"
#include "export/hex_records.h"
#include "extract/extract_name.h"
#include "platform/large_memory.h"
#include "report/enum_tables.h"
#include "report/report_messages.h"
#include "report/text_printer.h"
#include "support/scratch_folder.h"
#include "walk/byte_sums.h"
#include "walk/fill_in.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_list.h"
#include "walk/walk_messages.h"
#include "where/address_lookup.h"
#include "where/disassembly.h"
#include "where/sym_files.h"
#include "where/text_addresses.h"

namespace brenlo::info {
namespace {

// The text whole, however long; numbers past 32 bits whole, on Windows
// too (mingw's printf, not msvcrt's); a count in its singular only at 1.
TEST(FillIn, WholeTextsAndWholeNumbers) {
  const std::string path(5000, 'p');
  EXPECT_EQ(fill_in(info_msg::lane_record, ", ", path.c_str(), number(0x100000000ULL)),
            ", " + path + " (4294967296)");
  EXPECT_EQ(fill_in(info_msg::at_offsets[1], number(0x123456789abULL), number(~0ULL)),
            "at image offsets 0x123456789ab to 0xffffffffffffffff");
  EXPECT_EQ(fill_in("%s", ""), "");
  EXPECT_EQ(counted<info_msg::n_bytes>(0U), "0 bytes");
  EXPECT_EQ(counted<info_msg::n_bytes>(1U), "1 byte");
  EXPECT_EQ(counted<info_msg::n_bytes>(0x100000001ULL), "4294967297 bytes");
}

TEST(ChipSize, BytesUnitsAndParts) {
  const struct {
    const char* text;
    std::uint64_t bytes;  // 0: refused
  } cases[] = {
      {"131072", 131072},
      {"128K", 131072},
      {"128k", 131072},
      {"1M", 1048576},
      {"27C010", 131072},
      {"27c020", 262144},
      {"27C040", 524288},
      {"27C080", 1048576},
      {"27C512", 65536},
      {"27C4001", 524288},
      {"27C011", 0},
      {"0", 0},
      {"", 0},
      {"12KB", 0},
      {"K", 0},
      {"-1", 0},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) {
    const auto size = read_chip_size(c.text);
    EXPECT_EQ(size.value_or(0), c.bytes) << c.text;
  }
}

// The count record of S-records: S5 up to 16 bits, S6 up to 24, none past
// that (where a count of 2^24 would be cut to 0).
TEST(HexRecords, TheCountRecordFitsTheCountOrIsLeftOut) {
  const struct {
    std::uint64_t lines;
    char type;
  } cases[] = {{0, '5'},        {0xFFFF, '5'},     {0x10000, '6'},
               {0xFFFFFF, '6'}, {0x1000000, '\0'}, {std::uint64_t{1} << 40, '\0'}};
  for (const auto& c : cases) EXPECT_EQ(srec_count_type(c.lines), c.type) << c.lines;
}

TEST(ExtractName, OnlyPlainNamesAreWritten) {
  for (const char* good : {"a.bin", "BLINK.APL", "x", ".hidden", "icon.bin", "COM10", "\xE4.txt",
                           "NULL.txt", "CONx", "LPT", "COM\xB4"}) {
    EXPECT_EQ(unsafe_name_reason(good), nullptr) << good;
  }
  // Windows' whole reserved list, blanks and dots behind the stem dropped.
  for (const char* bad : {"",
                          ".",
                          "..",
                          "a/b",
                          "a\\b",
                          "c:d",
                          "../x",
                          "a\x01",
                          "a\x7F",
                          "a*",
                          "a?",
                          "a|b",
                          "x.",
                          "x ",
                          "CON",
                          "con.bin.txt",
                          "nul.txt",
                          "Com1",
                          "LPT9.bin",
                          "COM0",
                          "lpt0.x",
                          "NUL .txt",
                          "aux .c",
                          "prn. .x",
                          "CONIN$",
                          "conout$.log",
                          "COM\xB9",
                          "lpt\xB3.bin",
                          "COM\xC2\xB2.txt"}) {
    EXPECT_NE(unsafe_name_reason(bad), nullptr) << bad;
  }
}

// Lanes of different lengths: the image ends with the shorter; the rest of
// the longer must be erased.
// Every part's pins, written out from the datasheets' pin tables (JEDEC
// byte-wide DIP: 28 pins for the 27C64 to 27C512, 32 for the 27C010 to
// 27C080), against the table the tool reads them from.
TEST(ChipPins, EachPartsPinsAreTheDatasheets) {
  const struct {
    const char* part;
    std::uint64_t bytes;
    std::string pins;  // A0 upwards, then D0-D7
  } parts[] = {
      {"27C64", 8192, "A0 10 A1 9 A2 8 A3 7 A4 6 A5 5 A6 4 A7 3 A8 25 A9 24 A10 21 A11 23 A12 2"},
      {"27C128", 16384,
       "A0 10 A1 9 A2 8 A3 7 A4 6 A5 5 A6 4 A7 3 A8 25 A9 24 A10 21 A11 23 A12 2 A13 26"},
      {"27C256", 32768,
       "A0 10 A1 9 A2 8 A3 7 A4 6 A5 5 A6 4 A7 3 A8 25 A9 24 A10 21 A11 23 A12 2 A13 26 A14 27"},
      {"27C512", 65536,
       "A0 10 A1 9 A2 8 A3 7 A4 6 A5 5 A6 4 A7 3 A8 25 A9 24 A10 21 A11 23 A12 2 A13 26 A14 27 "
       "A15 1"},
      {"27C010", 131072,
       "A0 12 A1 11 A2 10 A3 9 A4 8 A5 7 A6 6 A7 5 A8 27 A9 26 A10 23 A11 25 A12 4 A13 28 A14 29 "
       "A15 3 A16 2"},
      {"27C020", 262144,
       "A0 12 A1 11 A2 10 A3 9 A4 8 A5 7 A6 6 A7 5 A8 27 A9 26 A10 23 A11 25 A12 4 A13 28 A14 29 "
       "A15 3 A16 2 A17 30"},
      {"27C040", 524288,
       "A0 12 A1 11 A2 10 A3 9 A4 8 A5 7 A6 6 A7 5 A8 27 A9 26 A10 23 A11 25 A12 4 A13 28 A14 29 "
       "A15 3 A16 2 A17 30 A18 31"},
      {"27C080", 1048576,
       "A0 12 A1 11 A2 10 A3 9 A4 8 A5 7 A6 6 A7 5 A8 27 A9 26 A10 23 A11 25 A12 4 A13 28 A14 29 "
       "A15 3 A16 2 A17 30 A18 31 A19 1"},
  };
  for (const auto& p : parts) {
    const bool dip28 = p.bytes <= 65536;
    std::string pins = p.pins + (dip28 ? " D0 11 D1 12 D2 13 D3 15 D4 16 D5 17 D6 18 D7 19"
                                       : " D0 13 D1 14 D2 15 D3 17 D4 18 D5 19 D6 20 D7 21");
    std::string read;
    for (unsigned n = 0; n < 24; ++n) {
      if (const auto pin = package_pin(p.bytes, chip_line::address, n)) {
        read += (read.empty() ? "A" : " A") + std::to_string(n) + " " + std::to_string(*pin);
      }
    }
    for (unsigned n = 0; n < 8; ++n) {
      read += " D" + std::to_string(n) + " " +
              std::to_string(package_pin(p.bytes, chip_line::data, n).value_or(0));
    }
    EXPECT_EQ(read, pins) << p.part;
    EXPECT_EQ(part_of_size(p.bytes), p.part);
  }
  EXPECT_FALSE(package_pin(2048, chip_line::address, 0).has_value());  // no part of 2 KiB
  EXPECT_EQ(cpu_line(chip_line::address, 9, lane::upper), 10u);
  EXPECT_EQ(cpu_line(chip_line::data, 3, lane::upper), 11u);
  EXPECT_EQ(cpu_line(chip_line::data, 3, lane::lower), 3u);
}

// The start most programs agree on; on a tie, the first program's.
TEST(MostAgreed, TheStartMostProgramsPutItAt) {
  const struct {
    std::vector<std::uint32_t> starts;
    std::size_t first;
    std::uint64_t agreeing;
  } cases[] = {
      {{5}, 0, 1},
      {{9, 5, 5}, 1, 2},           // one damaged first program
      {{5, 9, 9, 5}, 0, 2},        // a tie: the first stands
      {{9, 5, 7, 5, 7, 7}, 2, 3},  // the most, not the first to lead
      {{1, 2, 3}, 0, 1},
  };
  for (const auto& c : cases) {
    const auto most = most_agreed(c.starts);
    ASSERT_TRUE(most.has_value());
    EXPECT_EQ(most->first, c.first) << c.starts.size();
    EXPECT_EQ(most->agreeing, c.agreeing) << c.starts.size();
  }
  EXPECT_FALSE(most_agreed({}).has_value());
}

TEST(LaneMerge, LongerLaneMustBeErasedBehindTheShorter) {
  const struct {
    std::string upper, lower;
    std::string image;
    bool not_erased;
    std::uint64_t offset;
  } cases[] = {
      {"ace", "bdf", "abcdef", false, 0},          {"ace\xFF\xFF", "bdf", "abcdef", false, 0},
      {"ace", "bdf\xFF", "abcdef", false, 0},      {"ace\xFFx", "bdf", "abcdef", true, 8},
      {"ace", "bdf\xFF\xFFy", "abcdef", true, 11},
  };
  const auto span_of = [](const std::string& text) {
    return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(text.data()),
                                          text.size());
  };
  for (const auto& c : cases) {
    const merged_lanes lanes = merge_lane_bytes(span_of(c.upper), span_of(c.lower), 0xFF);
    EXPECT_EQ(std::string(lanes.bytes.begin(), lanes.bytes.end()), c.image) << c.upper;
    EXPECT_EQ(lanes.rest.not_erased, c.not_erased) << c.upper;
    if (c.not_erased) {
      EXPECT_EQ(lanes.rest.not_erased_offset, c.offset) << c.upper;
    }
  }
}

}  // namespace
}  // namespace brenlo::info

namespace brenlo::info {
namespace {

// Records that name one listing share it, read once; a listing in another
// case is found by its folder's names, read once for all programs.
TEST(SymFinder, ListingsAreReadOnceAndFoundInAnyCase) {
  test::scratch_folder folder;
  folder.write("a.sym", std::string("\tSymbol       Typ      Wert    \r\n\r\n"
                                    "\tgo           TEXT       206044 a200\r\n"));
  std::vector<given_sym_file> given;
  const std::vector<std::string> folders = {folder.path().string()};
  sym_finder finder(given, folders);
  std::vector<program_symbols> programs;
  for (std::uint64_t i = 0; i < 3; ++i) {
    record_info r;
    std::snprintf(r.name, sizeof r.name, "%s", i == 1 ? "B.APL" : "A.APL");
    r.is_program = true;
    r.program.bases.text = 0x206044;
    r.program.lengths.text = 4;
    programs.push_back(finder.find(r));
  }
  ASSERT_FALSE(finder.fault().has_value());
  ASSERT_EQ(programs.size(), 3u);
  ASSERT_NE(programs[0].table, nullptr);
  EXPECT_EQ(programs[0].table.get(), programs[2].table.get());
  EXPECT_EQ(programs[1].table, nullptr);
  EXPECT_EQ(programs[0].table->all.size(), 1u);
}

// One past a program's bss is its end of bss, beside another program's
// place there; a program without bss has none, though one past its data
// is where its bss would begin.
TEST(AddressLookup, OnePastTheBssIsItsEndAndNothingElse) {
  std::vector<given_sym_file> given;
  const std::vector<std::string> folders;
  sym_finder finder(given, folders);
  const struct {
    const char* name;
    std::uint32_t data, bss;
  } programs[] = {{"A.APL", 8, 0x10}, {"B.APL", 0x18, 0}};  // A's bss 808 to 818
  // The records as an image holds them: the list reads each from its bytes.
  std::vector<unsigned char> image(0x200, 0xFF);
  record_list records(image);
  for (std::size_t i = 0; i < 2; ++i) {
    record_info r;
    r.offset = 0x100 * i;
    unsigned char* header = image.data() + r.offset;
    unsigned char* body = header + record_header_size;
    encode_record_header(header, programs[i].name, time_unknown, 36 + 4 + programs[i].data);
    put_be32(body + text_length_offset, 4);
    put_be32(body + data_length_offset, programs[i].data);
    put_be32(body + bss_length_offset, programs[i].bss);
    encode_converted_header(
        body, {static_cast<std::uint32_t>(0x206044 + r.offset), 0x800, 0x800 + programs[i].data});
    records.push_back(r);
  }
  const std::uint32_t asked[] = {0x817, 0x818, 0x819};
  const image_listings listings = find_listings(records, finder);
  address_lookup lookup(asked, 0x206000, listings);
  lookup.look_up(records);
  const where_answers found = lookup.take_answers(asked);
  const auto parts = [&found](std::size_t k) {
    std::string said;
    for (const place& p : found.places_of(found.answers[k])) {
      said += std::string(found.name(p.record)) + " " +
              std::string(entry_of(place_entries, p.part).json) + " " + std::to_string(p.offset) +
              ";";
    }
    return said;
  };
  EXPECT_EQ(parts(0), "A.APL bss 15;B.APL data 23;");
  EXPECT_EQ(parts(1), "A.APL bss-end 16;");
  EXPECT_EQ(parts(2), "");
}

// Inputs opened through one set read each file once, however it is
// spelled: a file given again takes the bytes read the first time (here,
// though it changed since), also where it is one of several reads voted
// on, whose own bytes the vote leaves as they were read.
TEST(InputSet, AFileGivenAgainIsNotReadAgain) {
  test::scratch_folder folder;
  folder.make_folder("sub");
  const std::string a = folder.write("a.bin", std::string("abcd")).string();
  const std::string b = folder.write("b.bin", std::string("abcX")).string();
  input_set read;
  std::vector<std::unique_ptr<input_file>> reads;
  reads.push_back(std::make_unique<input_file>(a));
  reads.push_back(std::make_unique<input_file>(b));
  input_file voted("a + b", std::move(reads));
  ASSERT_TRUE(voted.open(&read));
  folder.write("a.bin", std::string("changed"));
  input_file again((folder / "sub" / ".." / "a.bin").string());
  ASSERT_TRUE(again.open(&read));
  EXPECT_EQ(std::string(again.bytes().begin(), again.bytes().end()), "abcd");
  input_file unshared(a);
  ASSERT_TRUE(unshared.open());
  EXPECT_EQ(std::string(unshared.bytes().begin(), unshared.bytes().end()), "changed");
  // Reads that agree are their first read's bytes.
  std::vector<std::unique_ptr<input_file>> same;
  same.push_back(std::make_unique<input_file>(b));
  same.push_back(std::make_unique<input_file>(b));
  input_file agreed("b + b", std::move(same));
  ASSERT_TRUE(agreed.open(&read));
  input_file b_again(b);
  ASSERT_TRUE(b_again.open(&read));
  EXPECT_EQ(&agreed.bytes(), &b_again.bytes());
}

// Reads of a chip of which the first is empty: the bytes are voted on by
// the reads that hold them, and the empty one is a read cut short.
TEST(InputSet, AnEmptyFirstReadIsCutShort) {
  test::scratch_folder folder;
  const std::string empty = folder.write("empty.bin", std::string()).string();
  const std::string full = folder.write("full.bin", std::string("ab")).string();
  std::vector<std::unique_ptr<input_file>> reads;
  reads.push_back(std::make_unique<input_file>(empty));
  reads.push_back(std::make_unique<input_file>(full));
  input_file voted("empty + full", std::move(reads));
  ASSERT_TRUE(voted.open());
  EXPECT_EQ(std::string(voted.bytes().begin(), voted.bytes().end()), "ab");
  ASSERT_EQ(voted.votes().short_reads.size(), 1u);
  EXPECT_EQ(voted.votes().short_reads[0].path, empty);
  EXPECT_EQ(voted.votes().short_reads[0].bytes, 0u);
}

// Memory for an input holds every byte asked for, about the sizes where it
// is taken in whole large pages (the last byte written is within it, which
// AddressSanitizer checks); a size that rounding up would wrap is refused.
TEST(LargeMemory, HoldsEveryByteAskedFor) {
  constexpr std::size_t mib = std::size_t{1} << 20;
  for (const std::size_t size : {mib - 1, mib, mib + 1, 2 * mib, 2 * mib + 1, 5 * mib + 3}) {
    auto* memory = static_cast<unsigned char*>(allocate_large(size));
    ASSERT_NE(memory, nullptr) << size;
    memory[0] = 1;
    memory[size - 1] = 2;
    EXPECT_EQ(memory[0] + memory[size - 1], 3) << size;
    free_large(memory);
  }
  EXPECT_EQ(allocate_large(~std::size_t{0}), nullptr);
}

// The sums a programmer shows: at lengths about the blocks the sum is
// added up in, and of bytes that fill a block's 16 bits, as a byte loop
// adds them; the CRC-32 of zip.
TEST(ByteSums, AsAByteLoopAddsThem) {
  for (const std::size_t size : {0u, 1u, 255u, 256u, 257u, 511u, 512u, 70001u}) {
    for (const unsigned fill : {0u, 0xFFu}) {
      std::vector<unsigned char> bytes(size);
      std::uint32_t sum = 0;
      for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(fill != 0 ? fill : (i * 151 + 7) & 0xFF);
        sum += bytes[i];
      }
      EXPECT_EQ(byte_sum(bytes), sum) << size << " " << fill;
    }
  }
  const std::string check = "123456789";
  EXPECT_EQ(crc32_of(std::span(reinterpret_cast<const unsigned char*>(check.data()), check.size())),
            0xCBF43926u);
}

// A listing fits its program where every text symbol lies in its text
// (its end included) and every data or bss symbol in its data or its bss,
// read as the listing is written, one file a case; a symbol in a gap
// between data and bss does not fit.
TEST(SymFiles, AListingFitsWhereEverySymbolLiesInItsSection) {
  converted_fields p;
  p.bases.text = 0x206044;
  p.lengths.text = 0x100;
  p.bases.data = 0x800;
  p.lengths.data = 0x10;
  p.bases.bss = 0x810;
  p.lengths.bss = 0x20;
  converted_fields gap = p;
  gap.bases.bss = 0x900;
  const auto line = [](const char* name, const char* section, const char* value, const char* type) {
    char text[64];
    std::snprintf(text, sizeof text, "\t%-8s     %-8s %8s %s\r\n", name, section, value, type);
    return std::string(text);
  };
  const struct {
    std::string lines;
    const converted_fields& program;
    bool fits;
  } cases[] = {
      {line("a", "TEXT", "206044", "a200") + line("b", "TEXT", "206144", "a200"), p, true},
      {line("a", "TEXT", "206044", "a200") + line("b", "TEXT", "206145", "a200"), p, false},
      {line("a", "TEXT", "206043", "a200"), p, false},
      {line("a", "TEXT", "206145", "a200"), p, false},
      {line("d", "DATA", "800", "a400") + line("e", "BSS", "830", "a100"), p, true},
      {line("d", "DATA", "800", "a400") + line("e", "BSS", "831", "a100"), p, false},
      {line("d", "DATA", "7ff", "a400"), p, false},
      {line("d", "DATA", "810", "a400") + line("e", "BSS", "900", "a100"), gap, true},
      {line("d", "DATA", "800", "a400") + line("e", "DATA", "811", "a400"), gap, false},
      {line("c", "CONST", "ffffffff", "c000"), p, true},
  };
  test::scratch_folder folder;
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "c" + std::to_string(n++) + ".sym";
    folder.write(name, "\tSymbol       Typ      Wert    \r\n\r\n" + c.lines);
    symbol_table table;
    ASSERT_FALSE(read_sym_file((folder.path() / name).string(), table).has_value()) << c.lines;
    EXPECT_EQ(symbols_fit(table, c.program), c.fits) << c.lines;
  }
}

// The addresses of a crash report: 0x and $ words of 1 to 8 digits, bare
// words of 6 to 8; hex runs inside longer words are none.
TEST(TextAddresses, WordsOfEveryFormInTheOrderMet) {
  const struct {
    const char* text;
    std::vector<std::uint32_t> addresses;
    std::vector<std::uint64_t> columns;  // of the first address
  } cases[] = {
      {"PC=0x206060 SR=$2700", {0x206060, 0x2700}, {4}},
      {"0X1f 0xABCDEF12 0x123456789", {0x1f, 0xabcdef12}, {1}},
      {"d0=00ff8001 a7=0000080c", {0xff8001, 0x80c}, {4}},
      {"206044,20604,2060440,206044000", {0x206044, 0x2060440}, {1}},
      {"deadbeefcafe abc_206044 x206044 0x $ 0xg1 $12345678 $123456789", {0x12345678}, {43}},
      {"faded cafe beef", {}, {}},
      {"\tat 00206044\n", {0x206044}, {5}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> got;
    std::vector<std::uint64_t> columns;
    for (const text_address& a : find_text_addresses(c.text)) {
      got.push_back(a.address);
      columns.push_back(a.column);
    }
    EXPECT_EQ(got, c.addresses) << c.text;
    if (!c.columns.empty() && !columns.empty()) {
      EXPECT_EQ(columns[0], c.columns[0]) << c.text;
    }
  }
  // Lines count from 1 at every LF; a word at the end of the text counts;
  // "$" before a line's end marks nothing on the next.
  const std::vector<text_address> found =
      find_text_addresses("a\n\n  0x10\nb $20 $\n123456 $$1 $_12 __206044");
  ASSERT_EQ(found.size(), 4u);
  const std::uint64_t expected[][4] = {
      {0x10, 3, 3, 4}, {0x20, 4, 3, 3}, {0x123456, 5, 1, 6}, {0x1, 5, 9, 2}};
  for (std::size_t k = 0; k < found.size(); ++k) {
    EXPECT_EQ(found[k].address, expected[k][0]) << k;
    EXPECT_EQ(found[k].line, expected[k][1]) << k;
    EXPECT_EQ(found[k].column, expected[k][2]) << k;
    EXPECT_EQ(found[k].length, expected[k][3]) << k;
  }
}

// The decoder takes only the text's bytes: an instruction the text's end
// cuts is its first word as data, said to be cut, and a word that is no
// 68000 instruction is a data word; decoding goes on behind either, so
// every address of the text gets its instruction. Where Capstone differs
// from the 68000 (and objdump), the 68000 is followed.
TEST(Disassembly, OnlyTheTextsBytesAreDecodedAndDecodingGoesOn) {
  constexpr std::uint32_t base = 0x206044;
  const struct {
    const char* what;
    std::vector<unsigned> words;  // the text, a word each (0x100nn: a last lone byte nn)
    std::uint32_t at;             // the address asked, into the text
    unsigned count;
    std::vector<std::string> lines;  // "offset bytes text", a cut one marked " cut"
  } cases[] = {
      {"a jmp cut by the text's end",
       {0x4e71, 0x4e71, 0x4ef9, 0x0020},
       4,
       5,
       {"0 4e71 nop", "2 4e71 nop", "4 4ef9 dc.w $4ef9 cut", "6 0020 dc.w $0020 cut"}},
      {"the same jmp whole",
       {0x4e71, 0x4e71, 0x4ef9, 0x0020, 0x61fe},
       4,
       5,
       {"0 4e71 nop", "2 4e71 nop", "4 4ef9002061fe jmp $2061fe.l"}},
      {"an odd last byte", {0x4e71, 0x1004e}, 2, 1, {"0 4e71 nop", "2 4e dc.b $4e cut"}},
      {"words that are no 68000 instruction",
       {0x7f1a, 0x4e71, 0x347f, 0x4e71, 0x4c00, 0x0800, 0x4e71, 0x49c0, 0x4e75},
       16,
       100,
       {"0 7f1a dc.w $7f1a", "2 4e71 nop", "4 347f dc.w $347f", "6 4e71 nop", "8 4c00 dc.w $4c00",
        "a 08004e71 btst.b #$71, d0", "e 49c0 dc.w $49c0", "10 4e75 rts"}},
      {"the high byte of a bit number or a CCR immediate is ignored",
       {0x08c7, 0x50d2, 0x0a3c, 0xff01, 0x0800, 0x0005},
       8,
       2,
       {"0 08c750d2 bset.b #$d2, d7", "4 0a3cff01 eori.b #$1, ccr", "8 08000005 btst.b #$5, d0"}},
      {"sbcd -(a0), -(a6) is one word, as abcd",
       {0x8d08, 0x4e71, 0xc10f},
       2,
       1,
       {"0 8d08 sbcd -(a0), -(a6)", "2 4e71 nop", "4 c10f abcd.b -(a7), -(a0)"}},
  };
  m68k_decoder decoder;
  const value_namer no_names = [](std::uint32_t, bool) { return std::string(); };
  for (const auto& c : cases) {
    std::vector<unsigned char> text;
    for (const unsigned w : c.words) {
      if (w > 0xffff) {
        text.push_back(static_cast<unsigned char>(w));
      } else {
        text.push_back(static_cast<unsigned char>(w >> 8));
        text.push_back(static_cast<unsigned char>(w));
      }
    }
    const auto found = decoder.around(text, base, base, base + c.at, c.count, no_names);
    ASSERT_TRUE(found) << c.what;
    std::vector<std::string> lines;
    for (const instruction& i : found->instructions) {
      std::string bytes;
      for (const unsigned char b : i.bytes) bytes += fill_in("%02x", b);
      lines.push_back(fill_in("%llx %s %s%s", number(i.address - base), bytes.c_str(),
                              i.text.c_str(), i.cut ? " cut" : ""));
      EXPECT_EQ(i.own, i.address <= base + c.at && base + c.at < i.address + i.bytes.size())
          << c.what;
    }
    EXPECT_EQ(lines, c.lines) << c.what;
  }

  // Every address of a text gets the instruction it lies in; none outside
  // the text. A start outside the text (below it, or past the address) is
  // its base.
  const std::vector<unsigned char> text = {0x4e, 0x71, 0x4e, 0xf9, 0x00, 0x20};
  for (std::uint32_t at = 0; at < text.size(); ++at) {
    for (const std::uint32_t from : {base, base - 2, base + 6}) {
      const auto found = decoder.around(text, base, from, base + at, 0, no_names);
      ASSERT_TRUE(found) << at;
      ASSERT_EQ(found->instructions.size(), 1u) << at;
      EXPECT_EQ(found->instructions[0].address, base + (at < 2 ? 0 : at & ~1u)) << at;
      EXPECT_EQ(found->inside.has_value(), at % 2 != 0) << at;
    }
  }
  EXPECT_FALSE(decoder.around(text, base, base, base + 6, 1, no_names));
  EXPECT_FALSE(decoder.around(text, base, base, base - 1, 1, no_names));
  EXPECT_FALSE(decoder.around({}, base, base, base, 1, no_names));
}

// The test pattern fits chips that hold its record's header, and no
// smaller: none is made for them, and no read of them is taken for one.
TEST(TestPattern, ChipsTooSmallForItsRecordHoldNone) {
  EXPECT_EQ(pattern_chip_minimum, 16u);
  for (const std::uint64_t chip : {1u, 2u, 15u}) {
    EXPECT_TRUE(make_pattern_image(chip).empty()) << chip;
    const std::vector<unsigned char> lane(chip, 0);
    EXPECT_FALSE(holds_pattern(make_pattern_image(chip), lane, lane)) << chip;
  }
  for (const std::uint64_t chip : {16u, 17u, 100u}) {
    const input_bytes image = make_pattern_image(chip);
    ASSERT_EQ(image.size(), 2 * chip) << chip;
    std::vector<unsigned char> upper, lower;
    for (std::size_t k = 0; k < image.size(); k += 2) {
      upper.push_back(image[k]);
      lower.push_back(image[k + 1]);
    }
    EXPECT_TRUE(holds_pattern(image, upper, lower)) << chip;
  }
}

}  // namespace
}  // namespace brenlo::info
