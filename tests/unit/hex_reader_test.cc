// The reader of Intel HEX and S-records (walk/hex_reader.h): what each
// record gives, every fault with its line, the format told by the bytes, a
// text cut at every length, and what the export writes read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "export/hex_records.h"
#include "platform/whole_output.h"
#include "support/hex_text.h"
#include "support/scratch_folder.h"
#include "walk/hex_reader.h"
#include "walk/input_file.h"

namespace brenlo::info {
namespace {

using test::bytes;

// Short names for the support helpers, to keep the case tables narrow.
std::string intel(unsigned type, unsigned address, const bytes& data) {
  return test::intel_line(type, address, data);
}
std::string srec(char type, std::uint64_t address, std::size_t address_bytes, const bytes& data) {
  return test::srec_line(type, address, address_bytes, data);
}
using test::intel_end;

// ok is false when either the read or the copy of its bytes fails; given is filled only once the
// read succeeds.
struct read_back {
  bool ok = false;
  bytes given;
  text_facts facts;
  text_fault fault;
};

// The text as an input reads it: its format told, then its records.
read_back read_text(const std::string& text, text_origin origin = text_origin::lowest,
                    unsigned char fill = 0xFF, std::uint64_t limit = input_limit) {
  const bytes in(text.begin(), text.end());
  std::optional<binary_look> looked;
  const input_format format = format_of(in, looked);
  // Every text in these tests must be told as a text; one told as binary would be read in the
  // wrong format.
  EXPECT_NE(format, input_format::binary) << text;
  read_back r;
  hex_reader reader;
  r.ok = reader.read(in, format, origin, limit);
  if (r.ok) {
    // The buffer is sized from the reader's span, and put_bytes fills each gap with fill.
    r.given.resize(static_cast<std::size_t>(reader.size()));
    r.ok = reader.put_bytes(r.given, fill);
  }
  // Facts and fault are taken either way, so failing cases can check the fault's line and words.
  r.facts = reader.facts();
  r.fault = reader.fault();
  return r;
}

TEST(HexReader, EachRecordTypeGivesItsBytesAtItsAddress) {
  const struct {
    const char* what;
    std::string text;
    text_origin origin;
    bytes given;
    std::uint64_t from;
    std::vector<address_range> gaps;
    std::optional<text_start> start;
    // Gap ranges are inclusive: {3, 5} is the three bytes 3, 4 and 5.
    unsigned char fill = 0xFF;
  } cases[] = {
      {"data under a linear base, started",
       intel(4, 0, {0x00, 0x20}) + intel(0, 0x6000, {1, 2, 3}) +
           intel(5, 0, {0, 0x20, 0x61, 0xE8}) + intel_end(),
       text_origin::lowest,
       {1, 2, 3},
       0x206000,
       {},
       text_start{0x2061E8, false}},
      {"a lane's addresses from chip offset 0",
       intel(0, 2, {7, 8}) + intel_end(),
       text_origin::zero,
       {0xFF, 0xFF, 7, 8},
       0,
       {{0, 1}},
       std::nullopt},
      {"a gap between records, out of order, overlapping with the same bytes",
       intel(0, 6, {6, 7}) + intel(0, 0, {0, 1, 2}) + intel(0, 1, {1, 2}) + intel_end(),
       text_origin::lowest,
       {0, 1, 2, 0xFF, 0xFF, 0xFF, 6, 7},
       0,
       {{3, 5}},
       std::nullopt},
      {"a segment's addresses wrap round at 64 KiB",
       intel(2, 0, {0x10, 0x00}) + intel(0, 0xFFFF, {9, 10}) + intel(3, 0, {0x12, 0x34, 0, 5}) +
           intel_end(),
       text_origin::lowest,
       [] {
         bytes b(0x10000, 0xFF);
         b[0] = 10;
         b[0xFFFF] = 9;
         return b;
       }(),
       0x10000,
       {{0x10001, 0x1FFFE}},
       text_start{0x12340005, true}},
      {"blanks, CR LF, lower case and DOS's end of file mark",
       "\r\n  :0300000001a2c397 \r\n\r\n:00000001FF\r\n\x1A\x1A",
       text_origin::lowest,
       {1, 0xA2, 0xC3},
       0,
       {},
       std::nullopt},
      {"S1, S2 and S3 data, the header, the count and the start",
       srec('0', 0, 2, {'Z', 'K'}) + srec('1', 0x10, 2, {1}) + srec('2', 0x11, 3, {2}) +
           srec('3', 0x12, 4, {3}) + srec('5', 3, 2, {}) + srec('9', 0x1234, 2, {}),
       text_origin::lowest,
       {1, 2, 3},
       0x10,
       {},
       text_start{0x1234, false}},
      {"S-records without an end, counted in 24 bits",
       srec('1', 0, 2, {5, 6}) + srec('6', 1, 3, {}),
       text_origin::zero,
       {5, 6},
       0,
       {},
       std::nullopt},
      {"the fill byte in a gap",
       srec('1', 1, 2, {5}) + srec('8', 0, 3, {}),
       text_origin::zero,
       {0x00, 5},
       0,
       {{0, 0}},
       text_start{0, false},
       0x00},
  };
  for (const auto& c : cases) {
    const read_back r = read_text(c.text, c.origin, c.fill);
    ASSERT_TRUE(r.ok) << c.what << ": line " << r.fault.line << ": " << r.fault.what;
    EXPECT_EQ(r.given, c.given) << c.what;
    EXPECT_EQ(r.facts.origin, c.from) << c.what;
    EXPECT_EQ(r.facts.gaps, c.gaps) << c.what;
    EXPECT_EQ(r.facts.start, c.start) << c.what;
  }
  // The header is the text of the S0 record's data.
  EXPECT_EQ(read_text(srec('0', 0, 2, {'Z', 'K'}) + srec('1', 0, 2, {1})).facts.header, "ZK");
}

// Nothing is guessed: each fault is the line it stands on and what is wrong.
TEST(HexReader, EachFaultIsSaidAtItsLine) {
  const std::string data = intel(0, 0x10, {1, 2});
  std::string bad_sum = data;
  // The lines end in a line feed, so this flips the checksum's last digit: the needed eb becomes
  // e0.
  bad_sum[bad_sum.size() - 2] = bad_sum[bad_sum.size() - 2] == '0' ? '1' : '0';
  const struct {
    const char* what;
    std::string text;
    std::uint64_t line;
    const char* words;
  } cases[] = {
      {"a checksum", data + bad_sum + intel_end(), 2,
       "the checksum is e0, the record's bytes need eb"},
      {"a letter", ":02001G0001020D\n" + intel_end(), 1, "'G' is not a hex digit"},
      {"an odd digit", ":0200100001020\n" + intel_end(), 1, "an odd number of hex digits, 13"},
      {"too short", ":00000\n", 1, "an odd number of hex digits, 5"},
      {"too short, even", ":000000\n", 1, "too short for a record: 3 bytes"},
      {"a count", ":0300100001020D\n" + intel_end(), 1,
       "its count, 3, makes a record of 8 bytes; the line holds 7"},
      {"a type", intel(6, 0, {}) + intel_end(), 1,
       "record type 06 is none of Intel HEX's, 00 to 05"},
      {"a base of three bytes", intel(4, 0, {0, 1, 2}) + intel_end(), 1,
       "a record of type 04 holds 3 bytes of data, not 2"},
      {"a record behind the end", intel_end() + "\n" + data, 3,
       "a record behind the end record of line 1"},
      {"no end", data + "\n", 1,
       "the file ends without the end of file record (type 01): it may be cut short"},
      {"an S-record in Intel HEX", data + srec('1', 0, 2, {1}) + intel_end(), 2,
       "the line does not begin with \":\": it is no record"},
      {"S4", srec('1', 0, 2, {1}) + "S4030000FC\n", 2, "S4 is no record type of S-records"},
      {"an S1 too short for its address", srec('1', 0, 2, {1}) + "S10200FD\n", 2,
       "an S1 record of 2 bytes leaves no room for its 2-byte address and its checksum"},
      {"a count that disagrees", srec('1', 0, 2, {1}) + srec('5', 2, 2, {}), 2,
       "the count record gives 2 data records, but 1 stand before it"},
      {"data in an end record", srec('1', 0, 2, {1}) + srec('9', 0, 2, {1}), 2,
       "an S9 record holds no data; this one holds 1 byte"},
      {"a record behind the S-records' end", srec('9', 0, 2, {}) + srec('1', 0, 2, {1}), 2,
       "a record behind the end record of line 1"},
      {"two starts", intel(5, 0, {0, 0, 0, 1}) + intel(5, 0, {0, 0, 0, 2}) + intel_end(), 2,
       "a second start address, 2, where line 1 gave 1"},
      {"past 32 bits", intel(4, 0, {0xFF, 0xFF}) + intel(0, 0xFFFF, {1, 2}) + intel_end(), 2,
       "its bytes reach past ffffffff, the last 32-bit address"},
      {"bytes that disagree", intel(0, 0, {1, 2, 3}) + intel(0, 2, {4}) + intel_end(), 2,
       "address 2 is given 04 here, but 03 on line 1"},
      {"bytes that disagree, the later line first",
       intel(0, 2, {4}) + intel(0, 0, {1, 2, 3}) + intel_end(), 2,
       "address 2 is given 03 here, but 04 on line 1"},
  };
  for (const auto& c : cases) {
    const read_back r = read_text(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.fault.line, c.line) << c.what;
    EXPECT_EQ(r.fault.what, c.words) << c.what;
  }
  // A text of no record, read as Intel HEX (found by the fuzz target: its
  // fault stood on line 0, no line of it).
  const bytes blank{'\n'};
  hex_reader none;
  EXPECT_FALSE(none.read(blank, input_format::intel_hex, text_origin::lowest, input_limit));
  EXPECT_EQ(none.fault().line, 1U);
  // Past the limit: counted from the lowest address of an image, from 0 for
  // a lane; at the line of the highest address.
  const std::string far = intel(0, 0x100, {1}) + intel(0, 0x10F, {2}) + intel_end();
  EXPECT_TRUE(read_text(far, text_origin::lowest, 0xFF, 16).ok);
  const read_back lane = read_text(far, text_origin::zero, 0xFF, 16);
  EXPECT_FALSE(lane.ok);
  EXPECT_EQ(lane.fault.line, 2U);
  EXPECT_EQ(
      lane.fault.what,
      "address 10f lies more than 256 MiB past 0, where the input's bytes begin: the most one "
      "input may hold");
}

// The format is told by the bytes alone: a binary file that begins like a
// text is binary, with where it stops being one.
TEST(HexReader, TheFormatIsToldByTheBytes) {
  const struct {
    const char* what;
    std::string bytes;
    input_format format;
    std::optional<binary_look> looked;
  } cases[] = {
      {"Intel HEX", intel_end(), input_format::intel_hex, std::nullopt},
      {"S-records behind blank lines", "\n\r\n  S9030000FC\n", input_format::s_records,
       std::nullopt},
      {"a record named S1.BIN", std::string("S1.BIN\0\0\0\0", 10) + "Vaxo", input_format::binary,
       binary_look{input_format::s_records, 6, 1, 0}},
      {"Intel HEX with a byte behind", intel_end() + "\x80", input_format::binary,
       binary_look{input_format::intel_hex, 12, 2, 0x80}},
      {"an S and no digit", "SX0300", input_format::binary, std::nullopt},
      {"a text of another kind", "BLANK.BIN", input_format::binary, std::nullopt},
      {"empty", "", input_format::binary, std::nullopt},
      {"blanks only", " \n", input_format::binary, std::nullopt},
      {"an erased chip", std::string(16, '\xFF'), input_format::binary, std::nullopt},
  };
  for (const auto& c : cases) {
    const bytes in(c.bytes.begin(), c.bytes.end());
    std::optional<binary_look> looked;
    EXPECT_EQ(format_of(in, looked), c.format) << c.what;
    ASSERT_EQ(looked.has_value(), c.looked.has_value()) << c.what;
    if (looked) {
      EXPECT_EQ(looked->began_like, c.looked->began_like) << c.what;
      EXPECT_EQ(looked->offset, c.looked->offset) << c.what;
      EXPECT_EQ(looked->line, c.looked->line) << c.what;
      EXPECT_EQ(looked->byte, c.looked->byte) << c.what;
    }
  }
}

// Several reads of one chip said as one: every read's gaps, those that
// overlap or touch made one; mixed where the reads are of several formats.
TEST(HexReader, TheReadsOfAChipAreSaidAsOne) {
  text_facts a, b, c;
  a.format = b.format = input_format::intel_hex;
  a.gaps = {{0, 3}, {10, 11}};
  b.gaps = {{2, 5}, {12, 12}, {20, 30}};
  b.start = text_start{0x44, false};
  const text_facts one = reads_as_one({&a, &b});
  // {0, 3} and {2, 5} overlap and become {0, 5}; {10, 11} and {12, 12} touch and become {10, 12};
  // the start is the one of the read that gave one.
  EXPECT_EQ(one.gaps, (std::vector<address_range>{{0, 5}, {10, 12}, {20, 30}}));
  EXPECT_EQ(one.start, b.start);
  EXPECT_FALSE(one.mixed);
  // c keeps its default format, so it differs from a's; two reads of one format are not mixed.
  EXPECT_TRUE(reads_as_one({&a, &c}).mixed);
  EXPECT_FALSE(reads_as_one({&c, &c}).mixed);
}

// A text cut at any length parses whole or says why: Intel HEX always
// lacks its end record; S-records without one give the bytes of the lines
// they still hold, and none of a line cut.
TEST(HexReader, ATextCutAtAnyLengthParsesWholeOrSaysWhy) {
  const std::string ihex = intel(4, 0, {0, 0x20}) + intel(0, 0, {1, 2, 3, 4}) +
                           intel(0, 4, {5, 6, 7}) + intel(5, 0, {0, 0x20, 0, 4}) + intel_end();
  const std::string s = srec('0', 0, 2, {'Z'}) + srec('2', 0x200000, 3, {1, 2, 3, 4}) +
                        srec('2', 0x200004, 3, {5, 6, 7});
  const bytes all{1, 2, 3, 4, 5, 6, 7};
  for (const std::string* text : {&ihex, &s}) {
    // Cuts run from 1 byte to one byte short of the whole text.
    for (std::size_t cut = 1; cut < text->size(); ++cut) {
      const std::string part = text->substr(0, cut);
      const bytes in(part.begin(), part.end());
      std::optional<binary_look> looked;
      const input_format format = format_of(in, looked);
      if (format == input_format::binary) continue;  // "S" alone
      hex_reader reader;
      bool ok = reader.read(in, format, text_origin::lowest, input_limit);
      bytes given;
      if (ok) {
        given.resize(static_cast<std::size_t>(reader.size()));
        ok = reader.put_bytes(given, 0xFF);
      }
      if (!ok) {
        EXPECT_FALSE(reader.fault().what.empty()) << cut;
        EXPECT_GE(reader.fault().line, 1U) << cut;
        continue;
      }
      // Only whole lines were read: all of Intel HEX (its end record is
      // there), a prefix of the S-records' bytes.
      if (text == &ihex) {
        EXPECT_EQ(given, all) << cut;
      }
      ASSERT_LE(given.size(), all.size()) << cut;
      // S-record prefixes must give the bytes in order from the first, never a byte out of place.
      EXPECT_TRUE(std::equal(given.begin(), given.end(), all.begin())) << cut;
    }
  }
}

// What the export writes (export/hex_records.h) reads back as the bytes it
// was given, at their addresses, with its start.
TEST(HexReader, WhatTheExportWritesReadsBack) {
  test::scratch_folder dir;
  // 70000 bytes pass 64 Ki, so the written records have to carry the address across a 64 KiB
  // boundary.
  bytes image(70000);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<unsigned char>(i * 7 + 3);
  const struct {
    hex_format format;
    std::uint32_t address;
    bool wide;
  } cases[] = {{hex_format::ihex, 0x206000, false},
               {hex_format::ihex, 0x7FFFF000, true},
               {hex_format::srec, 0x206000, false},
               {hex_format::srec, 0xFF000000, true},
               {hex_format::srec, 0, false}};
  for (const auto& c : cases) {
    const std::string path = (dir / "out.txt").string();
    {
      whole_output out;
      ASSERT_TRUE(out.open(path, true));
      hex_writer writer(out, c.format, c.wide, "ZKFILE.ABS");
      // In pieces of odd sizes, as the export hands them on.
      for (std::size_t at = 0; at < image.size(); at += 4099) {
        writer.data(c.address + at, image.data() + at,
                    std::min<std::size_t>(4099, image.size() - at));
      }
      writer.finish(c.address + 0x44);
      ASSERT_FALSE(writer.failed());
      ASSERT_TRUE(out.commit());
    }
    const bytes text = dir.read("out.txt");
    const read_back r = read_text(std::string(text.begin(), text.end()));
    ASSERT_TRUE(r.ok) << r.fault.line << ": " << r.fault.what;
    EXPECT_EQ(r.given, image) << c.address;
    EXPECT_EQ(r.facts.origin, c.address);
    // The start given to finish reads back as linear in both formats.
    EXPECT_EQ(r.facts.start, (text_start{c.address + 0x44, false}));
    EXPECT_TRUE(r.facts.gaps.empty());
    // Only S-records carry the name handed to the writer, in their header.
    if (c.format == hex_format::srec) {
      EXPECT_EQ(r.facts.header, "ZKFILE.ABS");
    }
  }
}

}  // namespace
}  // namespace brenlo::info
