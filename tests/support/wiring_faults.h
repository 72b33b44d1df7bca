#pragma once
// Every single wiring fault of a chip's lines, each as the chip would read
// through it: stuck, crossed and tied address lines, stuck and crossed data
// lines, and each data line tied to each address line at either level.

#include <nlohmann/json.hpp>

#include <vector>

#include "support/scratch_folder.h"

namespace brenlo::test {

struct wiring_fault {
  bytes read;            // the chip's bytes as the fault makes them read
  nlohmann::json cause;  // the members of the cause that name the fault
};

// lane is the chip's whole contents; address_lines the chip's (13 for a
// 27C64: A0-A12).
std::vector<wiring_fault> every_wiring_fault(const bytes& lane, unsigned address_lines);

// Whether the diagnosis's cause has every member of the expected one.
bool names_fault(const nlohmann::json& cause, const nlohmann::json& expected);

}  // namespace brenlo::test
