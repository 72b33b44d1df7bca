#pragma once
// --disassemble N: the instructions around an address of a program's text,
// as the device runs them (the relocated bytes of the image), decoded by
// Capstone's 68000 disassembler. Decoding goes forward from the nearest
// symbol at or below the address (the 68000's instructions have no fixed
// length: backwards, a boundary cannot be told), up to N instructions
// before the address's own and N after it. Branch targets and absolute
// operands a listing names are shown by their symbol (+off where they fall
// inside one). Only the text's bytes are decoded: a word that is no 68000
// instruction is shown as dc.w $XXXX, and so is the first word of one that
// the text's end cuts, and decoding goes on behind it.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "walk/record_info.h"
#include "where/sym_table.h"

namespace brenlo::info {

struct instruction {
  std::uint32_t address = 0;
  std::vector<unsigned char> bytes;
  std::string text;    // mnemonic and operands, Motorola syntax
  std::string symbol;  // the symbol the instruction begins at, if any
  bool own = false;    // the instruction the address lies in
  // The text ends inside the instruction that begins here: its first word
  // is shown as data (dc.w), never decoded from bytes that are not there.
  bool cut = false;
};

struct disassembly {
  std::vector<instruction> instructions;
  // The address is not an instruction's first byte: the one it lies in.
  std::optional<std::uint32_t> inside;
};

// The name of a value where the listing names it ("banner", "wait+4"), or
// empty.
using value_namer = std::function<std::string(std::uint32_t value, bool in_text)>;

struct capstone_calls;

// Capstone's decoder of the 68000, open for one run.
class m68k_decoder {
 public:
  m68k_decoder();
  ~m68k_decoder();
  m68k_decoder(const m68k_decoder&) = delete;
  m68k_decoder& operator=(const m68k_decoder&) = delete;

  // The text from text_base (its bytes as the record's body holds them),
  // decoded from from (a symbol's value, or the text base; the base where
  // from is not in the text at or below the address) past the address by
  // count instructions; count of them kept in front of the address's own.
  // None for an address outside the text (or a decoder that did not open).
  std::optional<disassembly> around(std::span<const unsigned char> text, std::uint32_t text_base,
                                    std::uint32_t from, std::uint32_t address, unsigned count,
                                    const value_namer& names);

  // Why the decoder did not open (it could not be loaded, or Capstone
  // refused); empty where it is open.
  const std::string& failure() const { return failure_; }

 private:
  std::string failure_;
  const capstone_calls* calls_ = nullptr;
  std::size_t handle_ = 0;
  bool open_ = false;
};

// The names a program's listing gives values (none without a listing): a
// symbol of that value (where an instruction begins at it, of the text
// only), else the value inside a symbol of the text, or of the data and
// bss behind 800 ("wait+4").
value_namer names_in(const symbol_table* table, const converted_fields& program);

}  // namespace brenlo::info
