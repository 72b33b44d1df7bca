#pragma once
// What --diff says of its inputs, beside the walk's own faults.

namespace brenlo::info_msg {

// An image given as its two lanes, as the faults found in it name it.
inline constexpr char diff_lanes_name[] = "%s + %s";

}  // namespace brenlo::info_msg
