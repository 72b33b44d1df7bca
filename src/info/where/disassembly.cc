#include "where/disassembly.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "brenlo/hex.h"
#include "brenlo/program_format.h"
#include "walk/fill_in.h"
#include "where/capstone_calls.h"
#include "where/where_messages.h"

namespace brenlo::info {

namespace {

// Capstone writes an address as $HEX, a size behind it (.w, .l) for an
// absolute one, # in front of an immediate. Each address that the listing
// names is given by its name.
std::string with_names(const std::string& operands, const value_namer& names) {
  std::string out;
  for (std::size_t i = 0; i < operands.size();) {
    if (operands[i] != '$' || (i > 0 && operands[i - 1] == '#')) {
      out += operands[i++];
      continue;
    }
    std::size_t end = i + 1;
    std::uint32_t value = 0;
    while (end < operands.size() && hex_digit_value(operands[end]) >= 0) {
      value = value << 4 | static_cast<unsigned>(hex_digit_value(operands[end]));
      ++end;
    }
    const std::string name = end > i + 1 ? names(value, false) : std::string();
    if (name.empty()) {
      out.append(operands, i, end - i);
    } else {
      out += name;
      // The size of an absolute address goes with the number.
      if (end + 1 < operands.size() && operands[end] == '.' &&
          (operands[end + 1] == 'w' || operands[end + 1] == 'l')) {
        end += 2;
      }
    }
    i = end;
  }
  return out;
}

// Capstone is given 32 bytes at an instruction, more than the longest: the
// text's own bytes, or near its end a copy padded with zeros. It never
// reads past what it is given, and an instruction that needs more bytes
// than the text has left shows by its length.
constexpr std::size_t decode_window = 32;

// An instruction as decoded, before its operands are named: plain data,
// copied into the ring of those before the address.
struct decoded {
  std::uint32_t offset = 0;  // into the text
  std::uint32_t size = 0;
  bool data = false;  // no instruction: a word (or the last byte) as dc.w (dc.b)
  bool cut = false;   // the text ends inside the instruction that begins here
  cs_insn insn{};     // as Capstone gave it, where it is an instruction
};

// Whether Capstone decodes the window's 32 bytes at pc as an instruction.
bool decode_window_at(const capstone_calls& cs, csh handle, cs_insn* one,
                      const unsigned char* window, std::uint64_t pc) {
  const std::uint8_t* code = window;
  std::size_t size = decode_window;
  return cs.disasm_iter(handle, &code, &size, &pc, one) && one->id != M68K_INS_INVALID;
}

// The static bit operations (08xx) and the immediates to CCR take the low
// byte of their second word; the 68000 ignores its high byte, as objdump
// does, where Capstone calls the word no instruction.
bool ignores_high_byte_of_second_word(unsigned first) {
  return (first & 0xFF00) == 0x0800 || first == 0x003C || first == 0x023C || first == 0x0A3C;
}

// The instruction at offset of the text. A word that is no 68000
// instruction is that word as data, and so is the first word of one that
// the text's end cuts; decoding goes on behind it.
void decode_at(const capstone_calls& cs, csh handle, cs_insn* one,
               std::span<const unsigned char> text, std::uint32_t text_base, std::uint32_t offset,
               decoded& d) {
  const std::size_t left = text.size() - offset;
  const unsigned char* at = text.data() + offset;
  unsigned char window[decode_window] = {};
  if (left < decode_window) {
    std::copy_n(at, left, window);
    at = window;
  }
  const std::uint64_t pc = std::uint32_t{text_base + offset};
  const unsigned first = left < 2 ? 0 : unsigned{at[0]} << 8 | at[1];
  bool instruction = left >= 2 && decode_window_at(cs, handle, one, at, pc);
  if (left >= 2 && !instruction && ignores_high_byte_of_second_word(first)) {
    std::copy_n(at, decode_window, window);
    window[2] = 0;
    instruction = decode_window_at(cs, handle, one, window, pc);
  }
  // SBCD -(Ay),-(Ax) is one word; Capstone reads a second as an operand.
  if (instruction && (first & 0xF1F8) == 0x8108 && one->size > 2) {
    one->size = 2;
    if (char* third = std::strrchr(one->op_str, ','); third != nullptr) *third = '\0';
  }
  d.offset = offset;
  d.data = !instruction || one->size > left;
  d.cut = d.data && (instruction || left < 2);
  d.size = d.data ? (left < 2 ? 1 : 2) : one->size;
  if (!d.data) d.insn = *one;
}

}  // namespace

m68k_decoder::m68k_decoder() : calls_(capstone(failure_)) {
  if (calls_ == nullptr) return;
  csh handle = 0;
  open_ = calls_->open(CS_ARCH_M68K, static_cast<cs_mode>(CS_MODE_BIG_ENDIAN | CS_MODE_M68K_000),
                       &handle) == CS_ERR_OK;
  if (!open_) failure_ = info_msg::decoder_not_opened;
  handle_ = handle;
}

m68k_decoder::~m68k_decoder() {
  if (!open_) return;
  csh handle = handle_;
  calls_->close(&handle);
}

std::optional<disassembly> m68k_decoder::around(std::span<const unsigned char> text,
                                                std::uint32_t text_base, std::uint32_t from,
                                                std::uint32_t address, unsigned count,
                                                const value_namer& names) {
  // Offsets into the text: the addresses may wrap past ffffffff with it.
  const std::uint32_t target = address - text_base;
  if (!open_ || target >= text.size()) return std::nullopt;
  std::uint32_t offset = from - text_base;
  if (offset > target) offset = 0;  // a start outside the text: its base
  const csh handle = handle_;
  const capstone_calls& cs = *calls_;
  cs_insn* one = cs.malloc(handle);
  if (one == nullptr) return std::nullopt;
  const auto next = [&](decoded& d) {
    decode_at(cs, handle, one, text, text_base, offset, d);
    offset += d.size;
  };
  const auto named = [&names, text, text_base](const decoded& d) {
    instruction i;
    i.address = text_base + d.offset;
    i.bytes.assign(text.begin() + d.offset, text.begin() + d.offset + d.size);
    if (d.data) {
      // A data word is a value, not an address: never named.
      i.text = d.size == 1 ? "dc.b $" : "dc.w $";
      for (const unsigned char b : i.bytes) append_hex_byte(i.text, b);
    } else {
      i.text = d.insn.mnemonic;
      if (d.insn.op_str[0] != '\0') {
        i.text += ' ';
        i.text += with_names(d.insn.op_str, names);
      }
    }
    i.symbol = names(i.address, true);
    i.cut = d.cut;
    return i;
  };
  // The last count instructions before the address's own, in a ring,
  // named once it is met. Each step takes a byte at least, so the address
  // is met.
  std::vector<decoded> before(count);
  std::size_t kept = 0, first = 0;
  decoded own;
  next(own);
  while (offset <= target) {
    if (count > 0) {
      before[(first + kept) % count] = own;
      if (kept < count) {
        ++kept;
      } else {
        first = (first + 1) % count;
      }
    }
    next(own);
  }
  disassembly found;
  found.instructions.reserve(kept + 1 + count);
  for (std::size_t k = 0; k < kept; ++k)
    found.instructions.push_back(named(before[(first + k) % count]));
  instruction mine = named(own);
  mine.own = true;
  if (address != mine.address) found.inside = mine.address;
  found.instructions.push_back(std::move(mine));
  for (unsigned k = 0; k < count && offset < text.size(); ++k) {
    next(own);
    found.instructions.push_back(named(own));
  }
  cs.free(one, 1);
  return found;
}

value_namer names_in(const symbol_table* table, const converted_fields& program) {
  return [table, program](std::uint32_t value, bool begins) -> std::string {
    if (table == nullptr) return {};
    // A symbol of that value: of the text first, then data, bss, constants.
    for (const unsigned bits : {section_text, section_data, section_bss, 0u}) {
      const symbol* s = symbol_table::at_or_below(table->section(bits), value);
      if (s != nullptr && s->value == value) return s->name;
      if (begins) return {};
    }
    // Inside a symbol of the text, or of the data and bss behind 800.
    const bool in_text =
        value >= program.bases.text && value - program.bases.text < program.lengths.text;
    const bool in_data = value >= program.bases.data &&
                         value - program.bases.data < program.lengths.data + program.lengths.bss;
    if (!in_text && !in_data) return {};
    static constexpr unsigned text_sections[] = {section_text};
    static constexpr unsigned data_sections[] = {section_data, section_bss};
    const symbol* near = table->nearest(in_text ? std::span<const unsigned>(text_sections)
                                                : std::span<const unsigned>(data_sections),
                                        value);
    if (near == nullptr) return {};
    return fill_in(info_msg::symbol_plus_offset, near->name, value - near->value);
  };
}

}  // namespace brenlo::info
