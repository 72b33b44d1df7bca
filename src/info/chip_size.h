#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brenlo::info {

// The size of one 8-bit chip: bytes ("131072"), with K or M for 1,024 and
// 1,048,576 ("128K"), or a part of the 27C series ("27C010", any case).
// Nothing for any other text or a size of 0.
std::optional<std::uint64_t> read_chip_size(const std::string& text);

}  // namespace brenlo::info
