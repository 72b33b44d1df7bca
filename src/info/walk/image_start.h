#pragma once
// Where the image's first record lies on the device, once it is known: what
// a listener that turns image offsets into addresses asks as records end.

#include <cstdint>

namespace brenlo::info {

class image_start {
 public:
  virtual ~image_start() = default;
  virtual bool known() const = 0;
  // The first record's address; meaningful once known.
  virtual std::uint32_t start() const = 0;
};

}  // namespace brenlo::info
