#pragma once
// A trouble (walk/trouble.h) in the words standard error says it in.

#include <string>

#include "walk/trouble.h"

namespace brenlo::info {

// Its line, and behind a usage error the usage.
std::string trouble_words(const trouble& said);

}  // namespace brenlo::info
