#pragma once
// Each finding's code with its JSON name, in one table checked against the
// enum when the tool is compiled; and the words of a finding (the messages
// of the layer that finds it), filled in when it is printed.

#include <optional>
#include <string>

#include "walk/findings.h"
#include "walk/record_list.h"

namespace brenlo::info {

// What a finding's words are read from: the records (the one it is before
// gives its name, a program its fields), the record cut short behind them,
// and its findings' numbers and texts.
struct finding_source {
  const record_list& records;
  const std::optional<record_info>& cut;
  const findings& found;
};

// The code as the JSON document names it.
const char* finding_name(finding_code code);

// The finding in words, as the text prints it.
std::string finding_words(const finding& f, const finding_source& from);

}  // namespace brenlo::info
