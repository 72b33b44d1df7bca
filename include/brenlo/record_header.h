#pragma once
// One image record, as the writer builds it and a reader walks it:
//
//   offset  length  field
//   0       20      name: base name of the path and a NUL (19 characters at
//                   most); bytes behind the NUL keep earlier records' names
//   20      4       time: seconds since 1970 UTC, signed; FF FF FF FF if none
//   24      4       size: body size in bytes
//   28      4       tag: the bytes "Vaxo"
//   32      size    body
//   32+size 0 or 1  pad byte when size is odd: whatever the data area holds
//
// All numbers are big-endian. Records follow each other with no gap, file
// header or trailer.

#include <cstddef>
#include <cstdint>

namespace brenlo {

inline constexpr std::size_t record_header_size = 32;
inline constexpr std::size_t record_name_size = 20;
inline constexpr std::size_t record_name_max = record_name_size - 1;
inline constexpr std::size_t record_time_offset = 20;
inline constexpr std::size_t record_size_offset = 24;
inline constexpr std::size_t record_tag_offset = 28;
inline constexpr char record_tag[4] = {'V', 'a', 'x', 'o'};

// Largest body a record can have.
inline constexpr std::size_t record_body_limit = 262144;

// Body sizes are padded to an even length in the image.
inline std::uint32_t even_length(std::uint32_t size) { return size + (size & 1u); }

}  // namespace brenlo
