#pragma once

#include <cstdint>

#include "brenlo/run_settings.h"

namespace brenlo {

// One run's way through the image: the settings the writer reads and the
// address it moves on.
struct record_writer {
  const run_settings* settings = nullptr;
  // Target address of the next record's header; always the start address
  // plus the bytes written to the image file so far.
  std::uint32_t image_address = default_image_address;
};

inline record_writer start_image(const run_settings& settings) {
  return {&settings, settings.start_address};
}

// A record's time under the run's time limit: later times become the limit;
// -1 (none) stays -1.
std::int32_t limited_time(std::int32_t time, std::int64_t limit);

// The per-file action of the run, with a record_writer as its context:
// appends one record for the file at path to the image (and its lanes), or
// says why not. A record is written only when its body is complete. Always
// returns 0, so the expansion goes on.
int write_record(void* context, const char* path);

}  // namespace brenlo
