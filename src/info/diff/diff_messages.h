#pragma once
// What --diff says of its inputs, beside the walk's own faults.

namespace brenlo::info_msg {

// An image given as its two lanes, as the faults found in it name it.
inline constexpr char diff_lanes_name[] = "%s + %s";
// Why an input that was read once could not be read again.
inline constexpr char diff_went_away[] = "it went away while it was read";
inline constexpr char diff_changed_while_read[] = "it changed or went away while it was read";

}  // namespace brenlo::info_msg
