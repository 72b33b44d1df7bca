#pragma once
// The parts of the JSON document that more than one of its printers
// writes (json_printer.cc, stack_json.cc): a --where answer, an
// instruction, --stack's answer. Members in the order the manual page
// gives them.

#include <nlohmann/json.hpp>

#include <optional>

#include "where/disassembly.h"
#include "where/stack_trace.h"
#include "where/where_answer.h"

namespace brenlo::info {

// A --where answer (W of the manual), with its instructions where
// --disassemble asked for them (disassembled: not null).
nlohmann::ordered_json where_json(const where_answer& answer, const where_answers& found,
                                  const std::optional<disassembly>* disassembled);

nlohmann::ordered_json instruction_json(const instruction& i);

// --stack's answer (S of the manual).
nlohmann::ordered_json stack_json(const stack_trace& trace);

}  // namespace brenlo::info
