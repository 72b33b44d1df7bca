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
// header or trailer; the first lies at the run's start address on the
// device, each further one right behind the one before.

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
inline constexpr std::uint32_t time_unknown = 0xFFFFFFFF;

// Largest body a record can have.
inline constexpr std::size_t record_body_limit = 262144;

// Body sizes are padded to an even length in the image.
inline std::uint32_t even_length(std::uint32_t size) { return size + (size & 1u); }

// A record's bytes in the image: header, body and pad byte. Counted in 64
// bits: a reader meets sizes no writer makes.
inline std::uint64_t record_length(std::uint32_t size) {
  return record_header_size + std::uint64_t{size} + (size & 1u);
}

// The address of the record behind one of size bytes at address, modulo
// 2^32 as the device counts.
inline std::uint32_t next_record_address(std::uint32_t address, std::uint32_t size) {
  return address + static_cast<std::uint32_t>(record_length(size));
}

// Fills the header in place: the name and its NUL (the bytes behind the
// NUL keep what the buffer held), the time, the size and the tag. The name
// has at most record_name_max characters.
void encode_record_header(unsigned char* header, const char* name, std::uint32_t time,
                          std::uint32_t size);

// The fields of a header as they are stored.
struct record_fields {
  char name[record_name_size + 1] = {};  // up to the field's NUL; always terminated
  std::size_t name_length = 0;
  bool name_terminated = false;  // the field holds a NUL
  std::uint32_t time = time_unknown;
  std::uint32_t size = 0;
};

bool has_record_tag(const unsigned char* header);
record_fields decode_record_header(const unsigned char* header);

// What keeps a tagged header from being one brenlo writes, in the order a
// reader says it; none for a header that encodes back to its own bytes.
enum class header_trouble { none, name_without_nul, empty_name, size_too_large };
header_trouble header_trouble_of(const record_fields& fields);

}  // namespace brenlo
