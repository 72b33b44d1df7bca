// --stack: the dump's text read into words, the calls, text pointers and
// LINK A6 chains read off them against a program's text, the 68000's
// exception frames decoded; and --export nm and ghidra's names.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/program_format.h"
#include "brenlo/record_header.h"
#include "export/symbol_list.h"
#include "walk/fill_in.h"
#include "walk/record_walk.h"
#include "where/stack_dump.h"
#include "where/stack_trace.h"
#include "where/where_messages.h"

namespace brenlo::info {
namespace {

TEST(StackDump, WordsFromTheStackPointerUp) {
  const struct {
    const char* text;
    std::vector<std::uint16_t> words;
    std::optional<std::uint32_t> first;
  } read[] = {
      {"0015 0000\n", {0x15, 0}, std::nullopt},
      {"SP=FF00\n0015 00206058\n", {0x15, 0x20, 0x6058}, 0xFF00},
      {"sp=$ff00 0015\n\n\t0x0020\r\n", {0x15, 0x20}, 0xFF00},
      {"0000FF00: 0015 0000\r\n0000FF04: 0020 6058", {0x15, 0, 0x20, 0x6058}, 0xFF00},
      {"FF00:0015 0000\nFF04:\n", {0x15, 0}, 0xFF00},
      // The words before the first address given lie below it.
      {"0020 6058\nFF04: 0000\n", {0x20, 0x6058, 0}, 0xFF00},
      {"SP=FF00\nFF00: 1234\n", {0x1234}, 0xFF00},
  };
  for (const auto& c : read) {
    stack_dump dump;
    const auto refused = parse_stack_dump(c.text, dump);
    EXPECT_FALSE(refused) << c.text << ": " << refused->reason;
    EXPECT_EQ(dump.words, c.words) << c.text;
    EXPECT_EQ(dump.first_address, c.first) << c.text;
  }
  const struct {
    const char* text;
    unsigned long line;
    std::string reason;
  } refused[] = {
      {"0015 zz\n", 1, "zz is no hex word (4 digits) or longword (8 digits)"},
      {"0015\n001\n", 2, "001 is no hex word (4 digits) or longword (8 digits)"},
      {"00206058a\n", 1, "00206058a is no hex word (4 digits) or longword (8 digits)"},
      {"SP=FF01\n", 1, "SP=FF01: the 68000's stack lies at even addresses"},
      {"SP=FF00\nFF08: 0000\n", 2,
       "FF08:, where the words before it end at ff00: a dump runs on from the stack pointer "
       "without gaps"},
      {"0000 SP=FF00\n", 1, "SP=FF00 behind the first word: the stack pointer leads the dump"},
      {"0000\nSP=FF00 0000\n", 2,
       "SP=FF00 behind the first word: the stack pointer leads the dump"},
      {"0000 0000\n0002: 0000\n", 2, "0002:: the words before it would lie below address 0"},
      {"FFFFFFFC: 0000 0000 0000\n", 1, "0000: the dump would pass ffffffff"},
      {"0000 ab\x01\n", 1, "ab\\x01 is no hex word (4 digits) or longword (8 digits)"},
      {"FF00: 0000: 0000\n", 1, "0000: is no hex word (4 digits) or longword (8 digits)"},
      {"\n \r\n", 0, info_msg::stack_no_word},
  };
  for (const auto& c : refused) {
    stack_dump dump;
    const auto said = parse_stack_dump(c.text, dump);
    ASSERT_TRUE(said) << c.text;
    EXPECT_EQ(said->what, trouble_kind::not_a_stack_dump) << c.text;
    EXPECT_EQ(said->line, c.line) << c.text;
    EXPECT_EQ(said->reason, c.reason) << c.text;
  }
}

// A listing's symbols, given in its order (by section, then value).
std::shared_ptr<symbol_table> table_of(
    const std::vector<std::tuple<std::string, std::uint16_t, std::uint32_t>>& symbols) {
  auto table = std::make_shared<symbol_table>();
  std::size_t counts[8] = {};
  for (const auto& [name, type, value] : symbols) {
    symbol s;
    name.copy(s.name, sym_name_max);
    s.type = type;
    s.value = value;
    table->all.push_back(s);
    ++counts[(type & section_mask) >> 8];
  }
  for (std::size_t i = 0; i < 8; ++i) table->starts[i + 1] = table->starts[i] + counts[i];
  return table;
}

// A converted program packed alone: its record at 206000, its text at
// 206044, a text symbol f at its start.
struct program_image {
  static constexpr std::uint32_t text_base = 0x206044;

  std::vector<unsigned char> bytes;
  image walked;
  image_listings listings;

  explicit program_image(const std::vector<std::uint16_t>& text) {
    const auto length = static_cast<std::uint32_t>(2 * text.size());
    bytes.resize(record_text_offset + length);
    encode_record_header(bytes.data(), "P.APL", time_unknown, converted_header_size + length);
    unsigned char* body = bytes.data() + record_header_size;
    encode_converted_header(body, {text_base, 0x800, 0x800});
    put_be32(body + text_length_offset, length);
    for (std::size_t k = 0; k < text.size(); ++k) {
      bytes[record_text_offset + 2 * k] = static_cast<unsigned char>(text[k] >> 8);
      bytes[record_text_offset + 2 * k + 1] = static_cast<unsigned char>(text[k]);
    }
    findings found;
    walked.bytes = bytes;
    walked.walked = walk_records(bytes, 0xFF, found);
    walked.start.address = 0x206000;
    listings.tables.push_back(table_of({{"f", 0xA200, text_base}}));
    listings.unfit.push_back(false);
  }
};

std::vector<std::uint16_t> longwords(const std::vector<std::uint32_t>& values) {
  std::vector<std::uint16_t> words;
  for (const std::uint32_t v : values) {
    words.push_back(static_cast<std::uint16_t>(v >> 16));
    words.push_back(static_cast<std::uint16_t>(v));
  }
  return words;
}

// Behind each instruction of a text, a longword of the dump: a return
// address behind every JSR, BSR and TRAP as long as the 68000 reads it,
// and behind nothing else, however its last words read.
TEST(StackTrace, AReturnAddressIsBehindACallAndNothingElse) {
  const struct {
    const char* what;
    std::vector<std::uint16_t> words;
    bool call;
  } instructions[] = {
      {"link a6,#0", {0x4e56, 0x0000}, false},
      {"bsr.b", {0x6110}, true},
      {"bsr.w", {0x6100, 0x0040}, true},
      {"jsr (a0)", {0x4e90}, true},
      {"jsr 8(a0)", {0x4ea8, 0x0008}, true},
      {"jsr 4(a0,d0.w)", {0x4eb0, 0x0004}, true},
      {"jsr $1000.w", {0x4eb8, 0x1000}, true},
      {"jsr $206040.l", {0x4eb9, 0x0020, 0x6040}, true},
      {"jsr d16(pc)", {0x4eba, 0x0010}, true},
      {"jsr d8(pc,d0.w)", {0x4ebb, 0x0004}, true},
      {"trap #1", {0x4e41}, true},
      {"trapv", {0x4e76}, false},
      {"jmp (a0)", {0x4ed0}, false},
      {"bra.b", {0x6004}, false},
      {"move.w #$4e90,d0: a jsr (a0) as its last word", {0x303c, 0x4e90}, false},
      {"move.l #$61000010,d2: a bsr.w as its last words", {0x243c, 0x6100, 0x0010}, false},
      {"move.l #$4eb90020,$6040.w: a jsr .l as its last words",
       {0x21fc, 0x4eb9, 0x0020, 0x6040},
       false},
      {"bsr.b to an odd address: it returns nowhere", {0x61ff}, false},
      {"nop", {0x4e71}, false},
      {"rts", {0x4e75}, false},
  };
  std::vector<std::uint16_t> text;
  for (const auto& i : instructions) text.insert(text.end(), i.words.begin(), i.words.end());
  const program_image program(text);
  ASSERT_EQ(program.walked.records().size(), 1u);
  const std::uint32_t end = program_image::text_base + static_cast<std::uint32_t>(2 * text.size());
  std::vector<std::uint32_t> dump, calls, pointers;
  std::uint32_t behind = program_image::text_base;
  for (const auto& i : instructions) {
    behind += static_cast<std::uint32_t>(2 * i.words.size());
    dump.insert(dump.end(), {behind, 0});
    if (i.call) {
      calls.push_back(behind);
    } else if (behind < end) {
      pointers.push_back(behind);
    }
  }
  // Inside an instruction (the last word of jsr $206040.l): no call.
  dump.push_back(program_image::text_base + 0x1c);
  pointers.push_back(program_image::text_base + 0x1c);
  std::sort(pointers.begin(), pointers.end());
  const stack_dump words{longwords(dump), std::nullopt};
  const stack_trace trace =
      trace_stack("s", words, frame_kind::none, program.walked, program.listings);
  std::vector<std::uint32_t> found, said;
  for (const stack_call& c : trace.calls) {
    found.push_back(c.address);
    EXPECT_TRUE(c.call.call);
    EXPECT_EQ(c.call.address + c.call.bytes.size(), c.address);
  }
  for (const text_pointer& t : trace.text_pointers) said.push_back(t.address);
  std::sort(said.begin(), said.end());
  EXPECT_EQ(found, calls);
  EXPECT_EQ(said, pointers);
  EXPECT_TRUE(trace.chains.empty());
}

// The 68000's frames: the special status word bit by bit, the instruction
// register against the words 2 to 10 bytes below the PC, any other
// exception's status register and PC.
TEST(StackTrace, FramesAreReadAsTheManualLaysThemOut) {
  // nop; move.l d0,$a00000 (23c0 00a0 0000); nop; move.w #$23c0,d1; rts
  const program_image program({0x4e71, 0x23c0, 0x00a0, 0x0000, 0x4e71, 0x323c, 0x23c0, 0x4e75});
  constexpr std::uint32_t base = program_image::text_base;
  const auto frame_of = [&](std::vector<std::uint16_t> words, frame_kind kind) {
    const stack_dump dump{std::move(words), 0xFF00};
    return *trace_stack("s", dump, kind, program.walked, program.listings).frame;
  };
  for (unsigned word = 0; word < 32; ++word) {
    const exception_frame f =
        frame_of({static_cast<std::uint16_t>(0xFFE0 | word), 0, 0x0801, 0x4e71, 0x2000, 0, 0},
                 frame_kind::address);
    EXPECT_EQ(f.read, (word & 0x10) != 0) << word;
    EXPECT_EQ(f.not_instruction, (word & 0x08) != 0) << word;
    EXPECT_EQ(static_cast<unsigned>(f.space), word & 7) << word;
    EXPECT_EQ(f.access_address, 0x801u);
    EXPECT_FALSE(f.even_access);
    EXPECT_EQ(f.fit, register_fit::no_text);
  }
  EXPECT_TRUE(frame_of({5, 0, 0x0800, 0x4e71, 0x2000, 0, 0}, frame_kind::address).even_access);
  EXPECT_FALSE(frame_of({5, 0, 0x0800, 0x4e71, 0x2000, 0, 0}, frame_kind::bus).even_access);
  const struct {
    const char* what;
    std::uint32_t pc;
    std::uint16_t ir;
    register_fit fit;
    std::vector<std::uint32_t> faulting;  // offsets into the text
  } cases[] = {
      {"2 bytes behind the store", base + 4, 0x23c0, register_fit::fits, {2}},
      {"10 bytes behind it", base + 12, 0x23c0, register_fit::fits, {2}},
      {"12 bytes behind it: too far; the move.w's immediate matches",
       base + 14,
       0x23c0,
       register_fit::inside,
       {12}},
      {"another word", base + 8, 0x23c1, register_fit::no_fit, {}},
      {"the nop before it", base + 8, 0x4e71, register_fit::fits, {0}},
      {"behind the text's end", base + 16 + 12, 0x4e75, register_fit::no_text, {}},
      {"outside every text", 0x400, 0x4e71, register_fit::no_text, {}},
      {"an odd program counter", base + 5, 0x23c0, register_fit::odd_pc, {}},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint16_t> pc = longwords({c.pc});
    const exception_frame f =
        frame_of({0x15, 0x00a0, 0, c.ir, 0xa71f, pc[0], pc[1]}, frame_kind::bus);
    EXPECT_EQ(f.fit, c.fit) << c.what;
    std::vector<std::uint32_t> faulting;
    for (const instruction& i : f.faulting) faulting.push_back(i.address - base);
    EXPECT_EQ(faulting, c.faulting) << c.what;
    EXPECT_EQ(f.program_counter, c.pc) << c.what;
    EXPECT_TRUE(f.trace && f.supervisor) << c.what;
    EXPECT_EQ(f.interrupt_mask, 7u) << c.what;
  }
  // Any other exception: behind a trap, the trap before the PC.
  const program_image trapping({0x4e71, 0x4e41, 0x4e71});
  const stack_dump dump{{0x0004, 0x0020, 0x6048}, std::nullopt};
  const stack_trace trace =
      trace_stack("s", dump, frame_kind::other, trapping.walked, trapping.listings);
  ASSERT_TRUE(trace.frame);
  ASSERT_TRUE(trace.frame->before_pc && trace.frame->at_pc);
  EXPECT_EQ(trace.frame->before_pc->text, "trap #$1");
  EXPECT_EQ(trace.frame->at_pc->text, "nop");
  EXPECT_FALSE(trace.frame->supervisor);
  // The frame's words are no return address: the PC behind the trap is
  // the frame's, not a call's.
  EXPECT_TRUE(trace.calls.empty());
}

// LINK A6 frames: a saved A6 below each return address, chained where one
// points to another higher up; two or more make a chain, followed to what
// the outermost holds.
TEST(StackTrace, LinkChainsAreFollowedUpwards) {
  // f: link a6,#0; bsr.b f (6100+...); rts  -- a call to return behind.
  const program_image program({0x4e56, 0x0000, 0x61fa, 0x4e75});
  constexpr std::uint32_t back = program_image::text_base + 6;  // behind the bsr
  // A chain as "its frames: what the outermost holds, and the end's kind".
  const auto said = [](const frame_chain& chain) {
    std::string text;
    for (const std::uint32_t f : chain.frames) text += fill_in("%x ", f);
    const char* ends[] = {"zero", "outside", "no-frame", "not-higher", "joins"};
    return text + fill_in(": %x %s", chain.next, ends[static_cast<int>(chain.end)]);
  };
  const struct {
    const char* what;
    std::vector<std::uint32_t> dump;  // longwords from ff00
    std::vector<std::string> chains;
  } cases[] = {
      {"three frames, the outermost's saved A6 0",
       {0xFF08, back, 0xFF10, back, 0, back},
       {"ff00 ff08 ff10 : 0 zero"}},
      {"above the dump", {0xFF08, back, 0xFF80, back}, {"ff00 ff08 : ff80 outside"}},
      {"to no frame", {0xFF08, back, 0xFF10, back, 0x1234, 0x5678}, {"ff00 ff08 : ff10 no-frame"}},
      {"back down", {0xFF08, back, 0xFF00, back}, {"ff00 ff08 : ff00 not-higher"}},
      {"two frames into one",
       {0xFF10, back, 0xFF10, back, 0, back},
       {"ff00 ff10 : 0 zero", "ff08 : ff10 joins"}},
      {"a saved A6 that points between frames", {0x9999, 0, 0xFF0C, back, 0xFF04, back}, {}},
      {"one frame alone is no chain", {0xFF40, back, 1, 2}, {}},
  };
  for (const auto& c : cases) {
    const stack_dump dump{longwords(c.dump), 0xFF00};
    const stack_trace trace =
        trace_stack("s", dump, frame_kind::none, program.walked, program.listings);
    std::vector<std::string> chains;
    for (const frame_chain& chain : trace.chains) chains.push_back(said(chain));
    EXPECT_EQ(chains, c.chains) << c.what;
    // Each frame of a chain names its call; no other call has one.
    for (const stack_call& call : trace.calls) {
      bool chained = false;
      for (const frame_chain& chain : trace.chains) {
        for (const std::uint32_t f : chain.frames)
          chained = chained || f + 4 == 0xFF00 + call.offset;
      }
      EXPECT_EQ(call.frame.has_value(), chained) << c.what;
    }
    // The same words without an address: no chain.
    const stack_dump unplaced{longwords(c.dump), std::nullopt};
    EXPECT_TRUE(trace_stack("s", unplaced, frame_kind::none, program.walked, program.listings)
                    .chains.empty());
  }
}

// The names the symbol lists give: a text symbol by its own name, the rest
// of a program's as PROG:NAME, a record by its name; bytes that would
// split a word or a line written \xNN, a symbol without a name left
// out; in address order.
TEST(SymbolList, NamesAreTheElfsAndOneWordEach) {
  const program_image program({0x4e71, 0x4e75});
  constexpr std::uint32_t base = program_image::text_base;
  const auto table = table_of({{"PORT", 0xC000, 0xFF8001},
                               {"buf", 0x8100, 0x804},
                               {"start", 0xA200, base},
                               {"end", 0x8200, base + 2},
                               {"a b\\\n", 0x8400, 0x800},
                               {"", 0x8400, 0x802}});
  elf_image elf;
  elf.bytes = program.walked.bytes;
  elf.records = &program.walked.records();
  elf.listings = {table.get()};
  std::vector<std::string> listed;
  for (const listed_symbol& s : listed_symbols(elf, 0x206000)) {
    listed.push_back(std::string(1, s.type) + " " + s.name + " " + std::to_string(s.value));
  }
  const std::vector<std::string> expected = {"D P.APL:a\\x20b\\x5c\\x0a 2048",
                                             "B P.APL:buf 2052",
                                             "R P.APL 2121728",
                                             "T start 2121796",
                                             "T end 2121798",
                                             "A P.APL:PORT 16744449"};
  EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace brenlo::info
