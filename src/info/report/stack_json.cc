/*
 * Builds the JSON form of a stack trace. stack_json writes the dump's file, word count, optional
 * stack pointer, decoded exception frame, backtrace calls, text pointers and frame chains. Because
 * ordered_json keeps insertion order, the keys come out in the order they are written here. Each
 * place is found by using an item's answer index into trace.where.answers and rendering it with
 * where_json. Enum values become their table's json word through entry_of, and absent optionals
 * become explicit nulls, so every top-level key is always present.
 */
#include "report/enum_tables.h"
#include "report/json_parts.h"
#include "report/json_printer.h"

namespace brenlo::info {

namespace {

using json = nlohmann::ordered_json;

// An absent instruction becomes an explicit null, so an "other" frame always has both before_pc
// and at_pc keys.
json or_null(const std::optional<instruction>& i) {
  return i ? instruction_json(*i) : json(nullptr);
}

json frame_json(const stack_trace& trace, const exception_frame& frame) {
  // k is an answer index into trace.where.answers; the same lookup serves the program counter and
  // the access address.
  const auto answer = [&trace](std::uint32_t k) {
    return where_json(trace.where.answers[k], trace.where, nullptr);
  };
  json f = {{"kind", entry_of(frame_entries, frame.kind).json},
            {"status_register", frame.status_register},
            {"supervisor", frame.supervisor},
            {"trace", frame.trace},
            {"interrupt_mask", frame.interrupt_mask},
            {"program_counter", answer(frame.pc_answer)}};
  // An "other" frame carries only the pc and the instructions around it, so it returns here
  // without any access fields; every other kind falls through to the access fields below.
  if (frame.kind == frame_kind::other) {
    f["before_pc"] = or_null(frame.before_pc);
    f["at_pc"] = or_null(frame.at_pc);
    return f;
  }
  // The faulting list is built first but inserted last, so it follows "fit" in key order.
  json faulting = json::array();
  for (const instruction& i : frame.faulting) faulting.push_back(instruction_json(i));
  f["status_word"] = frame.status_word;
  f["read"] = frame.read;
  f["not_instruction"] = frame.not_instruction;
  // The raw function code is written next to its named "space" entry, so reserved values that
  // share a name can still be told apart.
  f["function_code"] = static_cast<unsigned>(frame.space);
  f["space"] = entry_of(access_space_entries, frame.space).json;
  f["access_address"] = answer(frame.access_answer);
  f["even_access"] = frame.even_access;
  f["instruction_register"] = frame.instruction_register;
  f["fit"] = entry_of(register_fit_entries, frame.fit).json;
  f["faulting"] = faulting;
  return f;
}

}  // namespace

json stack_json(const stack_trace& trace) {
  const auto at = [&trace](std::uint32_t offset) {
    // The offset is added after widening to 64 bits, so the sum cannot wrap; for example, stack
    // pointer 0xFFFFFFF0 plus offset 0x20 gives 0x100000010. Without a stack pointer the address
    // is null.
    return trace.stack_pointer ? json(std::uint64_t{*trace.stack_pointer} + offset) : json(nullptr);
  };
  json calls = json::array();
  // Each call keeps its slot offset, absolute slot address, return address, the call instruction,
  // the optional frame and the resolved place.
  for (const stack_call& c : trace.calls) {
    calls.push_back({{"offset", c.offset},
                     {"stack_address", at(c.offset)},
                     {"address", c.address},
                     {"call", instruction_json(c.call)},
                     {"frame", c.frame ? json(*c.frame) : json(nullptr)},
                     {"place", where_json(trace.where.answers[c.answer], trace.where, nullptr)}});
  }
  json pointers = json::array();
  for (const text_pointer& t : trace.text_pointers) {
    pointers.push_back(
        {{"offset", t.offset},
         {"stack_address", at(t.offset)},
         {"address", t.address},
         {"place", where_json(trace.where.answers[t.answer], trace.where, nullptr)}});
  }
  json chains = json::array();
  for (const frame_chain& chain : trace.chains) {
    chains.push_back({{"frames", chain.frames},
                      {"next", chain.next},
                      {"end", entry_of(chain_end_entries, chain.end).json}});
  }
  // "frame" is null when the dump did not start with an exception frame; the three lists are empty
  // arrays rather than null when they have no items.
  return {{"file", json_text(trace.path)},
          {"words", trace.words},
          {"stack_pointer", trace.stack_pointer ? json(*trace.stack_pointer) : json(nullptr)},
          {"frame", trace.frame ? frame_json(trace, *trace.frame) : json(nullptr)},
          {"backtrace", calls},
          {"text_pointers", pointers},
          {"chains", chains}};
}

}  // namespace brenlo::info
