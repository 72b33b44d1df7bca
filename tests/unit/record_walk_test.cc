/*
 * Builds byte images from test records, runs walk_records over them with FF as the erased byte,
 * and checks the listing that results: each record found, each fault or warning at its offset, and
 * the totals. A record is a 32-byte header, then its body, then one pad byte when the body's
 * length is odd. In the header, offset 24 holds a big-endian body size and offset 28 holds a tag.
 * The walk helper turns one result into listing lines, so most cases compare a single list of
 * strings.
 */
#include "walk/record_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "report/finding_words.h"
#include "support/program_file.h"
#include "support/tool_case.h"

namespace brenlo::info {
namespace {

using test::bytes;
using test::concat;
using test::record;
using test::to_bytes;

// events interleaves record lines and findings in listing order. body lets a test check that each
// record's size was read, not its padded length.
struct walked {
  std::vector<std::string> events;  // one text each, in the order the listing prints them
  std::string body;                 // the records' bodies, one behind the other
  walk_totals totals;
};

// A finding whose record() is at or below the index of the next record is printed before that
// record, so a fault about damage comes just ahead of the record found behind it. Findings left
// over, such as a tail not erased, follow the last record. Bodies are copied starting 32 bytes
// past each offset, for exactly size bytes.
walked walk(const bytes& image) {
  findings found;
  const walked_records w = walk_records(image, erased_byte, found);
  walked out;
  std::vector<finding> said;
  found.each_in_order([&said](const finding& f) { said.push_back(f); });
  const finding_source from{w.records, w.cut, found};
  std::size_t next = 0;
  const auto say = [&out, &from](const finding& f) {
    out.events.push_back((f.fault() ? "fault " : "warning ") + std::to_string(f.offset()) + " " +
                         finding_words(f, from));
  };
  for (std::size_t i = 0; i < w.records.size(); ++i) {
    for (; next < said.size() && said[next].record() <= i; ++next) say(said[next]);
    const record_info& r = w.records[i];
    std::string e =
        "record " + std::to_string(r.offset) + " " + r.name + " " + std::to_string(r.size);
    // The text base prints in decimal: 0x206000 + 36 + 68 = 0x206068 shows as 2121832.
    if (r.is_program) e += " program " + std::to_string(r.program.bases.text);
    if (r.resynced) e += " resynced";
    out.events.push_back(e);
    out.body.append(image.begin() + static_cast<std::ptrdiff_t>(r.offset + 32),
                    image.begin() + static_cast<std::ptrdiff_t>(r.offset + 32 + r.size));
  }
  for (; next < said.size(); ++next) say(said[next]);
  out.totals = w.totals;
  return out;
}

bytes converted(std::uint32_t text_base) { return test::converted_program(text_base); }

TEST(RecordWalk, FindsEachRecordAndTheTail) {
  const bytes image = concat({record("a.bin", 1, to_bytes("abc"), 0x55),
                              record("P.APL", 2, converted(0x206000 + 36 + 68)),
                              record("empty", 3, {}), bytes(7, 0xFF)});
  // a.bin takes 32 + 3 + 1 pad = 36 bytes. P.APL starts at 36, takes 32 + 42 bytes and ends at
  // 110. empty is a bare header ending at 142. image_bytes counts those 142 bytes and leaves out
  // the 7 erased bytes.
  const walked whole = walk(image);
  EXPECT_EQ(whole.events,
            (std::vector<std::string>{"record 0 a.bin 3", "record 36 P.APL 42 program 2121832",
                                      "record 110 empty 0"}));
  EXPECT_EQ(whole.totals.records, 3u);
  EXPECT_EQ(whole.totals.image_bytes, 142u);
  EXPECT_EQ(whole.totals.erased_tail, 7u);
  EXPECT_EQ(whole.body.substr(0, 3), "abc");  // the pad byte is not body
  EXPECT_EQ(whole.body.size(), 3u + 42u);
}

// Damage is made in place: offset 24 is the size and 28 the tag. Each fault carries the offset of
// the record it concerns, and the tail case is at 36 + 4, its first zero byte.
TEST(RecordWalk, EachDamageIsOneFaultAtItsOffset) {
  const bytes good = record("a.bin", 1, to_bytes("abcd"));  // 36 bytes
  bytes wrong_tag = record("b.bin", 1, to_bytes("xy"));
  wrong_tag[28] = 'W';
  bytes past_end = record("b.bin", 1, to_bytes("xy"));
  test::put_be32(past_end, 24, 100);
  bytes too_large = record("b.bin", 1, {});
  test::put_be32(too_large, 24, 262145);
  // Twenty letters fill the name field with no room left for a NUL. The record is still listed
  // under them, and the walk goes on normally.
  bytes no_nul = record("abcdefghijklmnopqrst", 1, to_bytes("xy"));
  const bytes named = record("", 1, to_bytes("xy"));
  bytes not_erased = bytes(6, 0xFF);
  not_erased[4] = 0;

  const struct {
    const char* what;
    bytes image;
    std::vector<std::string> events;
  } cases[] = {
      {"a cut record",
       concat({good, bytes(good.begin(), good.begin() + 34)}),
       {"record 0 a.bin 4", "fault 36 record cut: its body holds 2 of 4 bytes"}},
      {"a cut header",
       concat({good, bytes(good.begin(), good.begin() + 10)}),
       {"record 0 a.bin 4", "fault 36 record header cut: 10 of 32 bytes"}},
      {"a wrong tag",
       concat({good, wrong_tag, good}),
       {"record 0 a.bin 4",
        "fault 36 no record here: the tag is not \"Vaxo\"; the walk goes on at 0x46, the next "
        "record found, 34 bytes on",
        "record 70 a.bin 4 resynced"}},
      {"a wrong tag with no record behind it",
       concat({good, wrong_tag}),
       {"record 0 a.bin 4", "fault 36 no record here: the tag is not \"Vaxo\""}},
      {"a size past the end",
       concat({good, past_end}),
       {"record 0 a.bin 4", "fault 36 record cut: its body holds 2 of 100 bytes"}},
      {"a size too large",
       concat({good, too_large}),
       {"record 0 a.bin 4", "fault 36 body size 262145 is larger than 262144"}},
      {"a name without NUL",
       concat({no_nul, good}),
       {"fault 0 name field without a NUL in its 20 bytes", "record 0 abcdefghijklmnopqrst 2",
        "record 34 a.bin 4"}},
      {"an empty name",
       concat({named, good}),
       {"fault 0 empty name", "record 0  2", "record 34 a.bin 4"}},
      {"a tail not erased",
       concat({good, not_erased}),
       {"record 0 a.bin 4", "fault 40 not erased: bytes behind the last record that are not FF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.image).events, c.events) << c.what;
}

// Behind damage the walk goes on at the next even offset that holds a
// header.
TEST(RecordWalk, GoesOnAtTheNextRecordBehindDamage) {
  const bytes good = record("a.bin", 1, to_bytes("abcd"));  // 36 bytes
  bytes too_large = record("b.bin", 1, to_bytes("xy"));     // 34 bytes
  test::put_be32(too_large, 24, 262145);
  bytes garbage(40, 0x5A);
  std::copy_n("Vaxo", 4, garbage.begin() + 9);  // a header there would begin at an odd offset
  bytes wrong_tag = record("c.bin", 1, to_bytes("cc"));
  wrong_tag[28] = 'W';
  // Ten FF bytes and two zeros follow d.bin. The fault is at the first zero, 180 + 34 + 10 = 224,
  // and the last record is found 2 bytes on, at 226.
  const bytes erased_then_damage = concat({bytes(10, 0xFF), bytes(2, 0x00)});
  const bytes image = concat({good, too_large, garbage, good, wrong_tag,
                              record("d.bin", 1, to_bytes("dd")), erased_then_damage, good});
  const std::uint64_t too_large_at = 36, found_1 = too_large_at + 34 + 40;
  const std::uint64_t wrong_at = found_1 + 36, found_2 = wrong_at + 34;
  const std::uint64_t not_erased_at = found_2 + 34 + 10, found_3 = not_erased_at + 2;
  const auto hex = [](std::uint64_t v) {
    char text[20];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
    return std::string(text);
  };
  const auto went_on = [&](std::uint64_t at, const std::string& what, std::uint64_t found) {
    return "fault " + std::to_string(at) + " " + what + "; the walk goes on at 0x" + hex(found) +
           ", the next record found, " + std::to_string(found - at) + " bytes on";
  };
  const walked whole = walk(image);
  EXPECT_EQ(whole.events,
            (std::vector<std::string>{
                "record 0 a.bin 4",
                went_on(too_large_at, "body size 262145 is larger than 262144", found_1),
                "record " + std::to_string(found_1) + " a.bin 4 resynced",
                went_on(wrong_at, "no record here: the tag is not \"Vaxo\"", found_2),
                "record " + std::to_string(found_2) + " d.bin 2 resynced",
                went_on(not_erased_at, "not erased: bytes behind the last record that are not FF",
                        found_3),
                "record " + std::to_string(found_3) + " a.bin 4 resynced"}));
  // Only the four records found are counted, not the damaged ones at 36 and 146. The last record
  // ends the image, so no erased tail remains.
  EXPECT_EQ(whole.totals.records, 4u);
  EXPECT_EQ(whole.totals.image_bytes, image.size());
  EXPECT_EQ(whole.totals.erased_tail, 0u);
}

// Where a record should begin and only erased bytes lie up to the next
// one (both lanes burned shifted up, a gap between records), nothing there
// is said to be other than erased; a byte that is not erased is.
TEST(RecordWalk, ErasedBytesWhereARecordShouldBeAreSaidAsErased) {
  const bytes good = record("a.bin", 1, to_bytes("abcd"));  // 36 bytes
  bytes ff_named = record("b.bin", 1, to_bytes("xy"));      // 34 bytes
  std::fill_n(ff_named.begin(), 4, 0xFF);                   // its name begins FF
  bytes not_erased(32, 0xFF);
  // A zero at 9 puts that case's fault at 9, and the record at 0x20 is 32 - 9 = 23 bytes on.
  not_erased[9] = 0x00;
  const std::string erased = "no record here, only erased bytes up to the next one";
  // Erased bytes are reported as erased only where a record follows them. With zeros behind them
  // and no record, the fault belongs to the tail, at 36 + 40 = 76. A name beginning with FF is
  // still read as a name once its tag is found.
  const struct {
    const char* what;
    bytes image;
    std::vector<std::string> events;
  } cases[] = {
      {"erased bytes before the first record",
       concat({bytes(32, 0xFF), good, good}),
       {"fault 0 " + erased + "; the walk goes on at 0x20, the next record found, 32 bytes on",
        "record 32 a.bin 4 resynced", "record 68 a.bin 4"}},
      {"a few erased bytes before the first record",
       concat({bytes(6, 0xFF), good}),
       {"fault 0 " + erased + "; the walk goes on at 0x6, the next record found, 6 bytes on",
        "record 6 a.bin 4 resynced"}},
      {"a byte not erased before the first record",
       concat({not_erased, good}),
       {"fault 9 no record, and not erased: bytes that are not FF before any record; the walk "
        "goes on at 0x20, the next record found, 23 bytes on",
        "record 32 a.bin 4 resynced"}},
      {"erased bytes between records",
       concat({good, bytes(40, 0xFF), good}),
       {"record 0 a.bin 4",
        "fault 36 " + erased + "; the walk goes on at 0x4c, the next record found, 40 bytes on",
        "record 76 a.bin 4 resynced"}},
      {"a record whose name reads FF behind erased bytes",
       concat({good, bytes(40, 0xFF), ff_named}),
       {"record 0 a.bin 4",
        "fault 36 " + erased + "; the walk goes on at 0x4c, the next record found, 40 bytes on",
        "record 76 \xff\xff\xff\xff"
        "n 2 resynced"}},
      {"erased bytes and then a tail not erased",
       concat({good, bytes(40, 0xFF), bytes(4, 0x00)}),
       {"record 0 a.bin 4", "fault 76 not erased: bytes behind the last record that are not FF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.image).events, c.events) << c.what;
}

// Inside a converted body, offset 2 holds the text size, 28 the data base and 32 the bss base. The
// sound program has 4 bytes of text and 2 of data, so 36 + 4 + 2 = 42. A size or bss that
// disagrees is a fault and an odd text base is a warning, yet each record is still listed as a
// program.
TEST(RecordWalk, ConvertedProgramsAreChecked) {
  bytes sized = converted(0x206044);
  test::put_be32(sized, 2, 5);
  bytes bss = converted(0x206044);
  test::put_be32(bss, 32, 0x800);
  const struct {
    const char* what;
    bytes body;
    std::vector<std::string> events;
  } cases[] = {
      {"sound", converted(0x206044), {"record 0 P.APL 42 program 2121796"}},
      {"a size that disagrees",
       sized,
       {"fault 0 converted program: 36 + text 5 + data 2 bytes is not its size 42",
        "record 0 P.APL 42 program 2121796"}},
      {"bss not behind the data",
       bss,
       {"fault 0 converted program: bss base 0x800 is not 0x800 + the data's 2 bytes",
        "record 0 P.APL 42 program 2121796"}},
      {"an odd address",
       converted(0x400045),
       {"warning 0 converted program: text base 400045 is odd: a 68000 cannot run it",
        "record 0 P.APL 42 program 4194373"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(walk(record("P.APL", 1, c.body)).events, c.events) << c.what;
  }
}

// A record is a converted program only where its bytes can be one; a body
// of a program's name that begins 60 1B all the same (brenlo -r stores any
// file as it is) is a file, said in a warning. A program damaged where its
// bytes still claim one, or cut by the image's end, stays a fault.
TEST(RecordWalk, AFileThatBeginsAsAProgramDoesIsAFile) {
  const bytes six = {0x60, 0x1B, 0, 0, 0, 0};
  bytes data = converted(0x206044);
  test::put_be32(data, 28, 0x900);
  bytes long_text = converted(0x206044);
  test::put_be32(long_text, 2, 0xFFFFFFFF);
  // Cut to 38 bytes, this record holds only 6 of its 42 body bytes and is reported as cut, with no
  // record line. Placed behind the 38-byte V.APL and 4 bytes of 0x5A, it is found again at 42.
  const bytes program = record("P.APL", 1, converted(0x206044));
  const std::string short_file =
      "warning 0 a file, not a converted program: it begins as one does, but is shorter than a "
      "converted program's 36-byte header";
  // Only a program's name together with the opening bytes 60 1B raises the warning. 35 bytes of
  // 0x60 give none, and neither do the six bytes under V.BIN. A full-size body whose data base is
  // 0x900 becomes a plain record, while a text size too large keeps it a program with a fault.
  const struct {
    const char* what;
    bytes image;
    std::vector<std::string> events;
  } cases[] = {
      {"six bytes", record("V.APL", 1, six), {short_file, "record 0 V.APL 6"}},
      {"35 bytes", record("V.APL", 1, bytes(35, 0x60)), {"record 0 V.APL 35"}},
      {"35 bytes that begin 60 1B",
       record("V.APL", 1, concat({six, bytes(29, 0)})),
       {short_file, "record 0 V.APL 35"}},
      {"the six bytes under another name", record("V.BIN", 1, six), {"record 0 V.BIN 6"}},
      {"the data elsewhere",
       record("P.APL", 1, data),
       {"warning 0 a file, not a converted program: it begins as one does, but its header puts "
        "the data at 900, not at 800 as every converted program's does",
        "record 0 P.APL 42"}},
      {"a text longer than the body",
       record("P.APL", 1, long_text),
       {"fault 0 converted program: 36 + text 4294967295 + data 2 bytes is not its size 42",
        "record 0 P.APL 42 program 2121796"}},
      {"a program cut in its header by the image's end",
       bytes(program.begin(), program.begin() + 32 + 6),
       {"fault 0 record cut: its body holds 6 of 42 bytes"}},
      {"a short file behind damage",
       concat({record("V.APL", 1, six), bytes(4, 0x5A), program}),
       {short_file, "record 0 V.APL 6",
        "fault 38 no record here: the tag is not \"Vaxo\"; the walk goes on at 0x2a, the next "
        "record found, 4 bytes on",
        "record 42 P.APL 42 program 2121796 resynced"}},
  };
  for (const auto& c : cases) EXPECT_EQ(walk(c.image).events, c.events) << c.what;
}

// The writer's own rules decide what a record is: a program only by its
// name and magic, a record only by its tag, whatever its first byte.
TEST(RecordWalk, WhatARecordIsFollowsTheWriter) {
  // A plain name whose body begins 60 1B stays a file, a program's name matches in any case, and a
  // name beginning with FF is a record because its tag says so.
  const bytes branch = concat({bytes{0x60, 0x1B}, to_bytes("hello")});
  const struct {
    const char* what;
    bytes image;
    std::vector<std::string> events;
    std::uint64_t tail;
  } cases[] = {
      {"a plain file that begins 60 1B", record("DATA.BIN", 1, branch), {"record 0 DATA.BIN 7"}, 0},
      {"a program's name in any case",
       record("p.aPl", 1, converted(0x206044)),
       {"record 0 p.aPl 42 program 2121796"},
       0},
      {"a name that begins with FF",
       concat({record("\xFFx.bin", 1, to_bytes("ab")), record("b", 1, {}), bytes(40, 0xFF)}),
       {"record 0 \xFFx.bin 2", "record 34 b 0"},
       40},
      {"FF bytes shorter than a header",
       concat({record("b", 1, {}), bytes(5, 0xFF)}),
       {"record 0 b 0"},
       5},
      {"FF then other bytes behind the records",
       concat({record("b", 1, {}), bytes{0xFF, 0xFF, 0x00}}),
       {"record 0 b 0", "fault 34 not erased: bytes behind the last record that are not FF"},
       2},
  };
  for (const auto& c : cases) {
    const walked w = walk(c.image);
    EXPECT_EQ(w.events, c.events) << c.what;
    EXPECT_EQ(w.totals.erased_tail, c.tail) << c.what;
  }
}

}  // namespace
}  // namespace brenlo::info
