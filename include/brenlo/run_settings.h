#pragma once

#include <cstdint>

namespace brenlo {

inline constexpr std::uint32_t default_image_address = 0x206000;

// The settings of one run. Only the option scan changes them, except
// image_address, which every written record advances.
struct run_settings {
  bool verbose = false;
  bool split_output = false;
  bool relocate = true;
  const char* image_name = "FILE";  // "FILE", or "FLASH" after -f
  // Target address of the next record's header; always the start address
  // plus the bytes written to the image file so far.
  std::uint32_t image_address = default_image_address;
};

extern run_settings settings;

}  // namespace brenlo
