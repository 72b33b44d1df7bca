#pragma once
// What --diff says of its inputs, beside the walk's own faults.

namespace brenlo::info_msg {

// An image given as its two lanes, as the faults found in it name it.
inline constexpr char diff_lanes_name[] = "%s + %s";
// Why an input that was read once could not be opened again (and why it
// could not be read again: walk_messages.h's read_again).
inline constexpr char diff_went_away[] = "it went away while it was read";

}  // namespace brenlo::info_msg
