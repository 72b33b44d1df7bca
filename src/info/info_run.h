#pragma once
// One run of brenlo-info over its inputs: walk, verify, list, extract.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "brenlo/run_settings.h"

namespace brenlo::info {

struct info_options {
  std::vector<std::string> inputs;  // an image, its two lanes, or all three
  std::uint32_t start_address = default_image_address;
  std::optional<std::uint64_t> chip_size;
  std::vector<std::string> against;
  std::string extract_folder;  // empty: no extraction
  bool force = false;
  bool json = false;
  bool quiet = false;
};

inline constexpr int status_sound = 0;
inline constexpr int status_faults = 1;
inline constexpr int status_trouble = 2;  // usage, or a file that cannot be read or written

// Writes the listing (or JSON) to out and errors to err; the exit status.
int run_info(const info_options& options, std::FILE* out, std::FILE* err);

}  // namespace brenlo::info
