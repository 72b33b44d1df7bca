#pragma once

#include <cstdio>

namespace brenlo {

// The run's outputs, opened "wb" before the first operand and closed after
// the last. upr_file and lwr_file are open only when splitting.
struct output_set {
  std::FILE* abs_file = nullptr;  // the image: records back to back
  std::FILE* upr_file = nullptr;  // bytes at even image offsets
  std::FILE* lwr_file = nullptr;  // bytes at odd image offsets
};

extern output_set outputs;

}  // namespace brenlo
