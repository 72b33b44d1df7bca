#pragma once
// The ZR22's 68000 drives 24 address lines: an address above them reaches
// the place of its low 24 bits.

#include <cstdint>

namespace brenlo {

inline constexpr unsigned address_lines = 24;
inline constexpr std::uint64_t address_space_end = std::uint64_t{1} << address_lines;
inline constexpr std::uint32_t bus_address_mask = static_cast<std::uint32_t>(address_space_end - 1);

// The address the bus puts out for a program's address.
inline std::uint32_t on_the_bus(std::uint32_t address) { return address & bus_address_mask; }

}  // namespace brenlo
