#pragma once
// The sums an EPROM programmer shows of bytes: their sum (the programmer
// shows its low 16 bits, or 32) and their CRC-32 (the one of zip and of
// zlib).

#include <cstdint>
#include <span>

namespace brenlo::info {

// The bytes added up, modulo 2^32.
std::uint32_t byte_sum(std::span<const unsigned char> bytes);

// The CRC-32 of the bytes.
std::uint32_t crc32_of(std::span<const unsigned char> bytes);

}  // namespace brenlo::info
