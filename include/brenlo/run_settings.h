#pragma once

#include <cstdint>

namespace brenlo {

inline constexpr std::uint32_t default_image_address = 0x206000;
inline constexpr std::int64_t no_time_limit = INT64_MAX;

// The settings of one run, as the option scan leaves them; read by the
// record writer and the run.
struct run_settings {
  bool verbose = false;
  bool split_output = false;
  bool relocate = true;
  // -e: a run that met an option error, refused an input, warned of a
  // program, withheld a listing, or whose argument packed nothing, ends
  // with status 2.
  bool fail_on_refusal = false;
  const char* image_name = "FILE";  // "FILE", or "FLASH" after -f
  // Target address of the first record's header.
  std::uint32_t start_address = default_image_address;
  // No record's time is later than this (SOURCE_DATE_EPOCH, for images
  // that are the same from every checkout); no_time_limit when unset.
  std::int64_t time_limit = no_time_limit;
};

}  // namespace brenlo
