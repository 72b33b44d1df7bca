// The format both tools share: encoding then decoding gives the same, and
// decoding any bytes either fails with a reason or encodes back to them.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "brenlo/bytes.h"
#include "brenlo/hex.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "brenlo/sym_format.h"

namespace brenlo {
namespace {

using bytes = std::vector<unsigned char>;

// Each byte is the low 8 bits of one draw, so a fixed seed gives the same bytes on every run and a
// failing index can be replayed.
bytes random_bytes(std::mt19937& rng, std::size_t n) {
  bytes b(n);
  for (unsigned char& c : b) c = static_cast<unsigned char>(rng());
  return b;
}

// A one-byte name with zero fields, a 19-byte name with the unknown time and the largest body, and
// a name holding bytes below 0x20 and above 0x7f.
TEST(RecordHeaderFormat, EncodedFieldsDecodeAsWritten) {
  const struct {
    const char* name;
    std::uint32_t time, size;
  } cases[] = {
      {"A", 0, 0},
      {"LONGNAME_OF_19_BYTE", time_unknown, record_body_limit},
      {"\xE4\x01 x.APL", 0x7FFFFFFF, 5},
  };
  for (const auto& c : cases) {
    unsigned char header[record_header_size];
    // 0x5A marks every byte the encoder leaves alone, so the check below can see that only the
    // name and its one NUL were written.
    std::memset(header, 0x5A, sizeof header);  // residue behind the name stays
    encode_record_header(header, c.name, c.time, c.size);
    ASSERT_TRUE(has_record_tag(header));
    const record_fields f = decode_record_header(header);
    EXPECT_STREQ(f.name, c.name);
    EXPECT_EQ(f.time, c.time);
    EXPECT_EQ(f.size, c.size);
    EXPECT_EQ(header_trouble_of(f), header_trouble::none) << c.name;
    // For "A" this looks at header[2], the byte behind the NUL; a name filling the field leaves no
    // byte to look at.
    if (std::strlen(c.name) + 1 < record_name_size) {
      EXPECT_EQ(header[std::strlen(c.name) + 1], 0x5A) << "the residue was overwritten";
    }
  }
}

TEST(RecordHeaderFormat, AnyBytesFailWithAReasonOrEncodeBackToThemselves) {
  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    bytes header = random_bytes(rng, record_header_size);
    // Most cases tagged, with NULs and sizes near the limit now and then.
    if (i % 4 != 0) std::memcpy(header.data() + record_tag_offset, record_tag, 4);
    if (i % 3 == 0) header[rng() % record_name_size] = 0;
    // The unsigned sum gives the limit minus one, the limit, or the limit plus one as i % 3 is 0,
    // 1 or 2, so both sides of the size bound are hit.
    if (i % 5 == 0)
      put_be32(header.data() + record_size_offset, static_cast<std::uint32_t>(record_body_limit) +
                                                       static_cast<std::uint32_t>(i % 3) - 1);
    if (!has_record_tag(header.data())) continue;
    const record_fields f = decode_record_header(header.data());
    const header_trouble trouble = header_trouble_of(f);
    // The chain checks the troubles in the order the decoder ranks them: a name without a NUL wins
    // over an empty name, which wins over a size past the limit.
    if (!f.name_terminated) {
      EXPECT_EQ(trouble, header_trouble::name_without_nul);
    } else if (f.name_length == 0) {
      EXPECT_EQ(trouble, header_trouble::empty_name);
    } else if (f.size > record_body_limit) {
      EXPECT_EQ(trouble, header_trouble::size_too_large);
    }
    if (trouble != header_trouble::none) continue;
    // Encoding onto a copy must reproduce every byte, including the random residue behind the NUL,
    // so a clean decode loses nothing and the encoder touches nothing else.
    bytes again = header;
    encode_record_header(again.data(), f.name, f.time, f.size);
    EXPECT_EQ(again, header) << i;
  }
}

TEST(RecordHeaderFormat, LengthsPadToEvenAndAddressesWrap) {
  // 32 header bytes plus the body padded to even: 5 becomes 6, giving 38, and 0xFFFFFFFF pads to
  // 0x100000000, which needs more than 32 bits.
  EXPECT_EQ(record_length(0), 32u);
  EXPECT_EQ(record_length(5), 38u);
  EXPECT_EQ(record_length(0xFFFFFFFF), 32u + 0x100000000u);
  // 0x206000 + 38 is 0x206026; 0xFFFFFFF0 + 32 passes 32 bits and wraps to 0x10.
  EXPECT_EQ(next_record_address(0x206000, 5), 0x206026u);
  EXPECT_EQ(next_record_address(0xFFFFFFF0, 0), 0x10u);
}

TEST(ConvertedHeaderFormat, EncodedBasesDecodeAsWrittenTheFileBytesStay) {
  std::mt19937 rng(11);
  for (int i = 0; i < 1000; ++i) {
    bytes header = random_bytes(rng, converted_header_size);
    const bytes before = header;
    // The lengths come from the random bytes themselves, so the bases are derived for whatever
    // lengths a file might hold.
    const segment_lengths lengths = read_segment_lengths(header.data());
    const segment_bases bases = device_bases(static_cast<std::uint32_t>(rng()), lengths);
    encode_converted_header(header.data(), bases);
    ASSERT_TRUE(has_converted_magic(header.data(), header.size()));
    const converted_fields f = decode_converted_header(header.data());
    EXPECT_EQ(f.bases, bases);
    EXPECT_EQ(f.lengths, lengths);
    // Whatever the text address, the data segment sits at device_data_base and bss directly behind
    // the data.
    EXPECT_EQ(f.bases.data, device_data_base);
    EXPECT_EQ(f.bases.bss, device_data_base + lengths.data);
    // Bytes 2-21 and 26-27 are the program file's.
    EXPECT_TRUE(std::equal(before.begin() + 2, before.begin() + 22, header.begin() + 2));
    EXPECT_TRUE(std::equal(before.begin() + 26, before.begin() + 28, header.begin() + 26));
    // Decoding and encoding again changes nothing.
    bytes again = header;
    encode_converted_header(again.data(), f.bases);
    EXPECT_EQ(again, header);
  }
  const unsigned char magic[] = {0x60, 0x1B};
  // The magic needs two bytes: one matching byte is not enough.
  EXPECT_FALSE(has_converted_magic(magic, 1));
  EXPECT_TRUE(has_converted_magic(magic, 2));
  // Two largest lengths add to more than 32 bits without wrapping.
  EXPECT_EQ(converted_size({0xFFFFFFFF, 0xFFFFFFFF, 0}), 36u + 2 * 0xFFFFFFFFull);
}

// A DRI entry with the given name bytes (at most 8), type and value.
bytes dri_entry(const bytes& name, std::uint16_t type, std::uint32_t value) {
  // Zero-filled, so a name shorter than 8 bytes is NUL-padded; the type goes big-endian into bytes
  // 8-9 and the value into bytes 10-13.
  bytes e(symbol_entry_size, 0);
  std::copy(name.begin(), name.end(), e.begin());
  e[8] = static_cast<unsigned char>(type >> 8);
  e[9] = static_cast<unsigned char>(type);
  put_be32(e.data() + 10, value);
  return e;
}

TEST(SymLineFormat, EveryEntryLineReadsBackItsNameSectionAndValue) {
  std::mt19937 rng(3);
  // Names of every kind: line feeds, CRs, both in a row, 8 bytes without a
  // NUL, control bytes, bytes above 0x7f, trailing and leading blanks.
  std::vector<bytes> names = {
      {'\n'},
      {'\r'},
      {'\r', '\n'},
      {'\n', '\r'},
      {'a', '\r', '\r', '\n'},
      {'1', '2', '3', '4', '5', '6', '7', '8'},
      {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'},
      {0x01, 0x1B, 0x7F},
      {0xE4, 0xFF, 0x80},
      {' ', 'x', ' '},
      {},
      {'\t'},
  };
  for (int i = 0; i < 3000; ++i) {
    // Names of 0 to 8 random bytes; NULs become line feeds so the only NULs in an entry are its
    // padding.
    bytes name = random_bytes(rng, rng() % 9);
    for (unsigned char& c : name) {
      if (c == 0) c = '\n';
    }
    names.push_back(name);
  }
  for (const bytes& name : names) {
    const auto type = static_cast<std::uint16_t>(rng());
    // Shifting by a random count makes values of few digits as likely as long ones.
    const auto value = static_cast<std::uint32_t>(rng() >> (rng() % 32));
    const bytes entry = dri_entry(name, type, value);
    char line[sym_entry_max + 1];
    const std::size_t length = format_sym_entry(line, entry.data());
    ASSERT_LE(length, sym_entry_max);
    // The printf pattern prints the same, its line feeds made CR LF.
    std::string printed(name.begin(), name.end());
    char pattern_line[64];
    const int n =
        std::snprintf(pattern_line, sizeof pattern_line, sym_entry_format, printed.c_str(),
                      section_word(type), static_cast<unsigned long>(value), type);
    std::string expected;
    for (int k = 0; k < n; ++k) {
      if (pattern_line[k] == '\n') expected += '\r';
      expected += pattern_line[k];
    }
    EXPECT_EQ(std::string(line, length), expected);

    sym_line read;
    std::size_t used = 0;
    unsigned lines = 0;
    ASSERT_EQ(parse_sym_entry(line, length, read, used, lines), sym_trouble::none) << expected;
    EXPECT_EQ(used, length);
    // Each line feed inside a name ends a physical line, so a name of one line feed spans 2 lines.
    EXPECT_EQ(lines, 1u + static_cast<unsigned>(std::count(name.begin(), name.end(), '\n')));
    // Blanks padding the name column can't be told from trailing blanks of the name, so {' ', 'x',
    // ' '} reads back as " x".
    std::string trimmed = printed;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    EXPECT_EQ(std::string(read.name), trimmed);
    EXPECT_EQ(read.type, type);
    EXPECT_EQ(read.value, value);
  }
}

TEST(SymLineFormat, WhatIsNoEntryLineIsRefusedWithAReason) {
  // Each case below changes this line in one place.
  const std::string good = "\tloop         TEXT       206044 0200\r\n";
  const struct {
    std::string line;
    sym_trouble trouble;
  } cases[] = {
      {"", sym_trouble::not_a_line},
      {" loop         TEXT       206044 0200\r\n", sym_trouble::not_a_line},
      {good.substr(0, 20), sym_trouble::line_end},
      {good.substr(0, good.size() - 1), sym_trouble::line_end},
      {"\tloop         TEXT       206044 0200\n", sym_trouble::line_end},
      {"\tloop\n        TEXT       206044 0200\r\n", sym_trouble::line_end},
      {"\tloop         TEXT       206044 0200x\r\n", sym_trouble::not_a_line},
      {"\tloopxxxxx    TEXT       206044 0200\r\n", sym_trouble::not_a_line},
      {"\tloop         DATA       206044 0200\r\n", sym_trouble::section},
      {"\tloop         TEXT       20604g 0200\r\n", sym_trouble::not_a_line},
  };
  for (const auto& c : cases) {
    sym_line read;
    std::size_t used = 0;
    unsigned lines = 0;
    EXPECT_EQ(parse_sym_entry(c.line.data(), c.line.size(), read, used, lines), c.trouble)
        << c.line;
  }
  // Any bytes: refused, or they are an entry line that prints back as itself.
  std::mt19937 rng(5);
  for (int i = 0; i < 50000; ++i) {
    std::string line = good;
    // One to three bytes are replaced; a quarter of them become NUL, the rest line bytes or the
    // neighbours of the digit ranges.
    for (auto k = static_cast<int>(rng() % 3); k >= 0; --k) {
      // Line bytes, and the bytes at the edges of the digits' ranges.
      constexpr char edges[] = "\r\n 0a\t/:`g9fF\x80\xff";
      line[rng() % line.size()] = rng() % 4 == 0 ? '\0' : edges[rng() % (sizeof edges - 1)];
    }
    sym_line read;
    std::size_t used = 0;
    unsigned lines = 0;
    if (parse_sym_entry(line.data(), line.size(), read, used, lines) != sym_trouble::none) {
      continue;
    }
    // Any accepted line must be exactly what the formatter writes for the entry it was read as, so
    // the parser takes nothing the writer could not print.
    bytes name(read.name, read.name + std::strlen(read.name));
    char again[sym_entry_max];
    const std::size_t length =
        format_sym_entry(again, dri_entry(name, read.type, read.value).data());
    EXPECT_EQ(std::string(again, length), line.substr(0, used)) << line;
  }
}

// The value and type fields are read only as the writer prints them: the
// value right-aligned without leading zeros, the type with all four digits.
TEST(SymLineFormat, HexFieldsAreReadOnlyAsTheWriterPrintsThem) {
  const struct {
    const char* value;
    const char* type;
    std::int64_t expected;  // -1: not a line of brenlo's
  } cases[] = {
      {"  206044", "0200", 0x206044},   {"       0", "0200", 0},
      {"ffffffff", "0200", 0xffffffff}, {"12345678", "0200", 0x12345678},
      {"9abcdef0", "0200", 0x9abcdef0}, {"        ", "0200", -1},
      {"  006044", "0200", -1},         {"       0", " 200", -1},
      {" 20 6044", "0200", -1},         {"  2060g4", "0200", -1},
      {"  20604A", "0200", -1},         {"\x80 206044", "0200", -1},
      {"  206044", "02 0", -1},         {"  206044", "    ", -1},
      {"  206044", "020G", -1},         {"       a", "0a00", 10},
      {"0000000a", "0a00", -1},
  };
  for (const auto& c : cases) {
    // The same columns as the good line above: the 8-character value field, a blank, then the
    // 4-character type.
    const std::string line =
        std::string("\tloop         TEXT     ") + c.value + " " + c.type + "\r\n";
    sym_line read;
    std::size_t used = 0;
    unsigned lines = 0;
    const sym_trouble trouble = parse_sym_entry(line.data(), line.size(), read, used, lines);
    if (c.expected < 0) {
      EXPECT_NE(trouble, sym_trouble::none) << c.value << "|" << c.type;
    } else {
      ASSERT_EQ(trouble, sym_trouble::none) << c.value << "|" << c.type;
      EXPECT_EQ(read.value, static_cast<std::uint32_t>(c.expected)) << c.value;
      // Every accepted case, type 0a00 included, carries the text section bits.
      EXPECT_EQ(read.type & section_mask, section_text) << c.value;
    }
  }
}

TEST(SymFileFormat, TitleAndLongestListing) {
  char title[64];
  // The title is the pattern printed with the three column words, its line feeds made CR LF.
  const int n = std::snprintf(title, sizeof title, sym_title_format, "Symbol", "Typ", "Wert");
  std::string expected;
  for (int k = 0; k < n; ++k) {
    if (title[k] == '\n') expected += '\r';
    expected += title[k];
  }
  EXPECT_EQ(std::string(sym_title, sym_title_size), expected);
  EXPECT_EQ(sym_title_size, 35u);
  // The listing's bound is the title plus 46 bytes per 14-byte entry: 262144 / 14 is 18724
  // entries, so 35 + 18724 * 46 = 861339 bytes.
  EXPECT_EQ(sym_file_max, 35u + (262144u / 14) * 46u);
}

TEST(ByteLanes, SplitThenMergeGivesTheImageBack) {
  std::mt19937 rng(9);
  // Zero pairs, a handful, and 65537 pairs, one past 64 Ki, cover the empty image and odd counts.
  for (const std::size_t pairs : {0u, 1u, 7u, 16u, 1000u, 65537u}) {
    const bytes image = random_bytes(rng, 2 * pairs);
    bytes upper(pairs), lower(pairs), merged(2 * pairs);
    split_lanes(image.data(), pairs, upper.data(), lower.data());
    for (std::size_t k = 0; k < pairs; ++k) {
      ASSERT_EQ(upper[k], image[image_offset_of(lane::upper, k)]);
      ASSERT_EQ(lower[k], image[image_offset_of(lane::lower, k)]);
    }
    merge_lanes(upper.data(), lower.data(), pairs, merged.data());
    EXPECT_EQ(merged, image);
  }
  // Odd offsets go to the lower lane at half the offset: 0x2045 is 2 * 0x1022 + 1.
  EXPECT_EQ(lane_of_offset(0x2045), lane::lower);
  EXPECT_EQ(lane_offset(0x2045), 0x1022u);
  EXPECT_EQ(image_offset_of(lane::lower, 0x1022), 0x2045u);
}

TEST(HexDigits, BothWays) {
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(hex_digit_value(hex_digits[v]), v);
    EXPECT_EQ(hex_digit_value(static_cast<char>(std::toupper(hex_digits[v]))), v);
  }
  EXPECT_EQ(hex_digit_value('g'), -1);
  EXPECT_EQ(hex_digit_value(' '), -1);
  // A number is 1 to 8 hex digits, with an optional 0x or 0X in front; no sign, blank, empty text
  // or prefix alone is read.
  const struct {
    const char* text;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {"0", 0},
      {"ffffffff", 0xFFFFFFFF},
      {"0x206000", 0x206000},
      {"0X1a", 0x1A},
      {"", {}},
      {"0x", {}},
      {"100000000", {}},
      {"-1", {}},
      {" 1", {}},
      {"12g", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_hex_number(c.text), c.value) << c.text;
}

TEST(NameRules, ProgramsListingsAndLanes) {
  EXPECT_TRUE(is_program_file("dir/prog.apl"));
  EXPECT_FALSE(is_program_file("PROG.X.APL"));  // the extension is X.APL
  // The folder, backslashes included, is dropped and the name kept up to its first dot, followed
  // by ".SYM".
  EXPECT_EQ(listing_name("c:\\work\\blink.apl"), "blink.SYM");
  EXPECT_EQ(listing_name("PROG.X.APL"), "PROG.SYM");
  // An output is "ZK", the name, and the part's extension.
  EXPECT_EQ(output_name("FLASH", image_part::upper_lane), "ZKFLASH.UPR");
  EXPECT_EQ(output_name("FILE", image_part::image), "ZKFILE.ABS");
  // The part is told by the extension whatever its case.
  EXPECT_EQ(part_by_name("dumps/zkfile.upr"), image_part::upper_lane);
  EXPECT_EQ(part_by_name("U12.Lwr"), image_part::lower_lane);
  EXPECT_EQ(part_by_name("image.bin"), image_part::image);
  // The one extension rule: the text after the first dot.
  EXPECT_EQ(part_by_name("release.1.UPR"), image_part::image);
}

}  // namespace
}  // namespace brenlo
