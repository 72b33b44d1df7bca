#pragma once
// The one buffer every record is built in: its 32-byte header, then the data
// area. It is zero at start and never cleared, so residue of earlier records
// shows in later name fields and pad bytes, and a record is always the first
// 32 + even(size) bytes of image_buffer.

#include <cstddef>

#include "brenlo/record_header.h"

namespace brenlo {

inline constexpr std::size_t image_buffer_size = record_header_size + record_body_limit;

extern unsigned char image_buffer[image_buffer_size];

inline unsigned char* data_area() { return image_buffer + record_header_size; }

}  // namespace brenlo
