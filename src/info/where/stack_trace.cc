#include "where/stack_trace.h"

#include <algorithm>

#include "brenlo/program_format.h"
#include "walk/record_list.h"
#include "where/answer_where.h"

namespace brenlo::info {

namespace {

// The longest 68000 instruction, and a call's: how far below an address
// the instruction that ends there may begin.
constexpr std::uint32_t longest_instruction = 10;
constexpr std::uint32_t longest_call = 6;

// A program's text as its record's body holds it, with where its
// instructions begin, decoded once it is needed.
struct program_text {
  std::uint32_t base = 0;
  std::span<const unsigned char> bytes;
  const symbol_table* table = nullptr;
  value_namer names;
  std::vector<bool> starts;
  bool decoded = false;

  std::uint64_t end() const { return std::uint64_t{base} + bytes.size(); }
};

class stack_reader {
 public:
  stack_reader(const image& walked, const image_listings& listings) {
    const record_list& records = walked.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
      const record_info record = records[i];
      const std::uint32_t length = stored_parts_of(record).text;
      if (length == 0) continue;
      program_text& text = texts_.emplace_back();
      text.base = record.program.bases.text;
      text.bytes = walked.bytes.subspan(record.offset + record_text_offset, length);
      text.table = listings.of(i);
      text.names = names_in(text.table, record.program);
    }
  }

  // Why the decoder did not open; empty where it is open.
  const std::string& failure() const { return decoder_.failure(); }

  // The text that holds the bytes from address on, count of them.
  program_text* text_holding(std::uint32_t address, std::uint32_t count) {
    for (program_text& text : texts_) {
      if (address >= text.base && std::uint64_t{address} + count <= text.end()) return &text;
    }
    return nullptr;
  }

  // The instruction at address of the text, decoded from there (no
  // address's own); none where the decoder did not open.
  std::optional<instruction> at(program_text& text, std::uint32_t address) {
    auto found = decoder_.around(text.bytes, text.base, address, address, 0, text.names);
    if (!found) return std::nullopt;
    instruction& one = found->instructions.front();
    one.own = false;
    return std::move(one);
  }

  // Whether an instruction begins at address, as decoding from the
  // text's symbol below it finds.
  bool begins(program_text& text, std::uint32_t address) {
    if (!text.decoded) {
      std::vector<std::uint32_t> restarts;
      if (text.table != nullptr) {
        for (const symbol& s : text.table->section(section_text)) {
          if (s.value >= text.base && s.value < text.end()) restarts.push_back(s.value - text.base);
        }
      }
      text.starts = decoder_.instruction_starts(text.bytes, restarts);
      text.decoded = true;
    }
    return text.starts[address - text.base];
  }

  // The instruction that ends right at address, of at most longest bytes
  // (the longest that does, where several do); none outside a text.
  std::optional<instruction> ending_at(std::uint32_t address, std::uint32_t longest) {
    for (std::uint32_t length = longest; length >= 2; length -= 2) {
      if (address < length) continue;
      program_text* text = text_holding(address - length, length);
      if (text == nullptr || !begins(*text, address - length)) continue;
      auto found = at(*text, address - length);
      if (found && found->bytes.size() == length) return found;
    }
    return std::nullopt;
  }

  // The call that returns to address.
  std::optional<instruction> call_before(std::uint32_t address) {
    if (address % 2 != 0) return std::nullopt;
    auto found = ending_at(address, longest_call);
    if (!found || !found->call) return std::nullopt;
    return found;
  }

 private:
  std::vector<program_text> texts_;
  m68k_decoder decoder_;
};

// The longword at word k of the dump, high word first.
std::uint32_t longword_at(const stack_dump& dump, std::size_t k) {
  return std::uint32_t{dump.words[k]} << 16 | dump.words[k + 1];
}

// A bus or address error's instruction register against the words 2 to 10
// bytes below its program counter.
void fit_register(exception_frame& frame, stack_reader& reader) {
  if (frame.program_counter % 2 != 0) {
    frame.fit = register_fit::odd_pc;
    return;
  }
  bool in_text = false;
  std::vector<instruction> matches, starting;
  for (std::uint32_t below = longest_instruction; below >= 2; below -= 2) {
    if (frame.program_counter < below) continue;
    const std::uint32_t address = frame.program_counter - below;
    program_text* text = reader.text_holding(address, 2);
    if (text == nullptr) continue;
    in_text = true;
    const std::span<const unsigned char> word = text->bytes.subspan(address - text->base, 2);
    if ((unsigned{word[0]} << 8 | word[1]) != frame.instruction_register) continue;
    auto decoded = reader.at(*text, address);
    if (decoded)
      (reader.begins(*text, address) ? starting : matches).push_back(std::move(*decoded));
  }
  frame.fit = !starting.empty()  ? register_fit::fits
              : !matches.empty() ? register_fit::inside
              : in_text          ? register_fit::no_fit
                                 : register_fit::no_text;
  frame.faulting = !starting.empty() ? std::move(starting) : std::move(matches);
}

exception_frame frame_of(const stack_dump& dump, frame_kind kind, stack_reader& reader) {
  exception_frame frame;
  frame.kind = kind;
  const bool group_0 = kind != frame_kind::other;
  // The status register and the program counter: at the frame's top.
  const std::size_t sr = group_0 ? 4 : 0;
  frame.status_register = dump.words[sr];
  frame.trace = (frame.status_register & 0x8000) != 0;
  frame.supervisor = (frame.status_register & 0x2000) != 0;
  frame.interrupt_mask = (frame.status_register >> 8) & 7;
  frame.program_counter = longword_at(dump, sr + 1);
  if (!group_0) {
    program_text* text = reader.text_holding(frame.program_counter, 2);
    if (text != nullptr && frame.program_counter % 2 == 0) {
      frame.at_pc = reader.at(*text, frame.program_counter);
    }
    frame.before_pc = reader.ending_at(frame.program_counter, longest_instruction);
    return frame;
  }
  frame.status_word = dump.words[0];
  frame.read = (frame.status_word & 0x10) != 0;
  frame.not_instruction = (frame.status_word & 0x08) != 0;
  frame.space = static_cast<access_space>(frame.status_word & 7);
  frame.access_address = longword_at(dump, 1);
  frame.even_access = kind == frame_kind::address && frame.access_address % 2 == 0;
  frame.instruction_register = dump.words[3];
  fit_register(frame, reader);
  return frame;
}

// The LINK A6 frames: each call whose return address has above it a
// saved A6 that points higher up the dump, chained where one points to
// another; a chain is two frames or more.
std::vector<frame_chain> chains_of(const stack_dump& dump, unsigned frame_top,
                                   std::vector<stack_call>& calls) {
  std::vector<frame_chain> chains;
  if (!dump.first_address) return chains;
  const std::uint64_t sp = *dump.first_address;
  const std::uint64_t end = sp + 2 * std::uint64_t{dump.words.size()};
  // Each call's frame: where its saved A6 lies, and what it holds.
  struct link {
    std::uint32_t at = 0, saved = 0;
    std::size_t call = 0;
  };
  std::vector<link> links;
  for (std::size_t c = 0; c < calls.size(); ++c) {
    const std::size_t word = calls[c].offset / 2;
    if (word < frame_top + 2u) continue;
    // Not where the call below took its words.
    if (c > 0 && calls[c - 1].offset + 4 > calls[c].offset - 4) continue;
    links.push_back(
        {static_cast<std::uint32_t>(sp + calls[c].offset - 4), longword_at(dump, word - 2), c});
  }
  // The calls, and so their frames, stand in address order.
  const auto link_at = [&links](std::uint32_t at) -> const link* {
    const auto found = std::lower_bound(links.begin(), links.end(), at,
                                        [](const link& l, std::uint32_t a) { return l.at < a; });
    return found != links.end() && found->at == at ? &*found : nullptr;
  };
  const auto leads_on = [&](const link& l) {
    return l.saved > l.at && link_at(l.saved) != nullptr;
  };
  // A chain begins at a frame that leads on and that no frame below leads to.
  std::vector<bool> led_to(links.size());
  for (const link& l : links) {
    if (leads_on(l)) led_to[static_cast<std::size_t>(link_at(l.saved) - links.data())] = true;
  }
  // Each frame in one chain: one that leads into a chain said before ends
  // there.
  std::vector<bool> chained(links.size());
  for (std::size_t k = 0; k < links.size(); ++k) {
    if (led_to[k] || !leads_on(links[k])) continue;
    frame_chain chain;
    const link* at = &links[k];
    bool joins = false;
    for (;;) {
      chain.frames.push_back(at->at);
      chained[static_cast<std::size_t>(at - links.data())] = true;
      calls[at->call].frame = at->at;
      if (!leads_on(*at)) break;
      const link* next = link_at(at->saved);
      joins = chained[static_cast<std::size_t>(next - links.data())];
      if (joins) break;
      at = next;
    }
    chain.next = at->saved;
    chain.end = joins                 ? chain_end::joins
                : at->saved == 0      ? chain_end::zero
                : at->saved <= at->at ? chain_end::not_higher
                : at->saved >= end    ? chain_end::outside
                                      : chain_end::no_frame;
    chains.push_back(std::move(chain));
  }
  return chains;
}

}  // namespace

stack_trace trace_stack(const std::string& path, const stack_dump& dump, frame_kind frame,
                        const image& walked, const image_listings& listings) {
  stack_trace trace;
  trace.path = path;
  trace.words = dump.words.size();
  trace.stack_pointer = dump.first_address;
  stack_reader reader(walked, listings);
  if (!reader.failure().empty()) {
    trace.unavailable = trouble(trouble_kind::decoder_unavailable, path, reader.failure());
    return trace;
  }
  std::vector<where_query> asked;
  // A dump too short for its frame has none (the run refuses it first).
  if (dump.words.size() < frame_words(frame)) frame = frame_kind::none;
  const unsigned top = frame_words(frame);
  if (frame != frame_kind::none) {
    exception_frame& f = trace.frame.emplace(frame_of(dump, frame, reader));
    if (frame != frame_kind::other) {
      f.access_answer = static_cast<std::uint32_t>(asked.size());
      asked.push_back({f.access_address, std::nullopt});
    }
    f.pc_answer = static_cast<std::uint32_t>(asked.size());
    asked.push_back({f.program_counter, std::nullopt});
  }
  // The words a return address or a text pointer took.
  std::vector<bool> taken(dump.words.size());
  for (std::size_t k = top; k + 1 < dump.words.size(); ++k) {
    const std::uint32_t value = longword_at(dump, k);
    auto call = reader.call_before(value);
    if (!call) continue;
    trace.calls.push_back({static_cast<std::uint32_t>(2 * k), value, 0, std::move(*call), {}});
    taken[k] = taken[k + 1] = true;
    ++k;
  }
  for (std::size_t k = top; k + 1 < dump.words.size(); ++k) {
    const std::uint32_t value = longword_at(dump, k);
    if (taken[k] || taken[k + 1] || reader.text_holding(value, 1) == nullptr) continue;
    trace.text_pointers.push_back({static_cast<std::uint32_t>(2 * k), value, 0});
    ++k;
  }
  trace.chains = chains_of(dump, top, trace.calls);
  for (stack_call& c : trace.calls) {
    c.answer = static_cast<std::uint32_t>(asked.size());
    asked.push_back({c.address, std::nullopt});
  }
  for (text_pointer& t : trace.text_pointers) {
    t.answer = static_cast<std::uint32_t>(asked.size());
    asked.push_back({t.address, std::nullopt});
  }
  trace.where = answer_where(asked, walked, listings).where;
  return trace;
}

}  // namespace brenlo::info
