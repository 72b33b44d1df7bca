#pragma once

#include <cstdint>

namespace brenlo {

inline constexpr std::uint32_t default_image_address = 0x206000;

// The settings of one run, as the option scan leaves them; read by the
// record writer and the run.
struct run_settings {
  bool verbose = false;
  bool split_output = false;
  bool relocate = true;
  const char* image_name = "FILE";  // "FILE", or "FLASH" after -f
  // Target address of the first record's header.
  std::uint32_t start_address = default_image_address;
};

}  // namespace brenlo
