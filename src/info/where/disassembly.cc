#include "where/disassembly.h"

#include <capstone/capstone.h>

#include <algorithm>
#include <vector>

#include "brenlo/hex.h"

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

}  // namespace

m68k_decoder::m68k_decoder() {
  csh handle = 0;
  open_ = cs_open(CS_ARCH_M68K, static_cast<cs_mode>(CS_MODE_BIG_ENDIAN | CS_MODE_M68K_000),
                  &handle) == CS_ERR_OK;
  handle_ = handle;
}

m68k_decoder::~m68k_decoder() {
  if (!open_) return;
  csh handle = handle_;
  cs_close(&handle);
}

std::optional<disassembly> m68k_decoder::around(std::span<const unsigned char> text,
                                                std::uint32_t text_base, std::uint32_t from,
                                                std::uint32_t address, unsigned count,
                                                const value_namer& names) {
  if (!open_) return std::nullopt;
  const csh handle = handle_;
  cs_insn* one = cs_malloc(handle);
  const auto at_of = [&text, text_base](std::uint64_t pc) {
    return text.data() + (pc - text_base);
  };
  // An instruction as Capstone gave it, named.
  const auto named = [&names](const cs_insn& d) {
    instruction i;
    i.address = static_cast<std::uint32_t>(d.address);
    i.bytes.assign(d.bytes, d.bytes + d.size);
    i.text = d.mnemonic;
    if (d.op_str[0] != '\0') {
      i.text += ' ';
      i.text += with_names(d.op_str, names);
    }
    i.symbol = names(i.address, true);
    return i;
  };
  disassembly found;
  // The last count instructions before the address, as decoded (plain
  // data, copied); named only once the address's own is met.
  std::vector<cs_insn> before(count);
  std::size_t kept = 0, next = 0;
  std::uint64_t pc = from;
  const unsigned char* code = at_of(from);
  std::size_t left = text.size() - (from - text_base);
  while (left > 0) {
    const std::uint64_t begins = pc;
    if (!cs_disasm_iter(handle, &code, &left, &pc, one)) break;
    if (address >= begins + one->size) {
      if (count == 0) continue;
      before[next] = *one;
      next = (next + 1) % count;
      kept = std::min<std::size_t>(kept + 1, count);
      continue;
    }
    // The address's own: those before it, it, and count behind it.
    for (std::size_t k = 0; k < kept; ++k) {
      found.instructions.push_back(named(before[(next + count - kept + k) % count]));
    }
    instruction own = named(*one);
    own.own = true;
    if (address != own.address) found.inside = own.address;
    found.instructions.push_back(std::move(own));
    for (unsigned k = 0; k < count && left > 0; ++k) {
      if (!cs_disasm_iter(handle, &code, &left, &pc, one)) break;
      found.instructions.push_back(named(*one));
    }
    break;
  }
  cs_free(one, 1);
  if (found.instructions.empty()) return std::nullopt;
  return found;
}

}  // namespace brenlo::info
