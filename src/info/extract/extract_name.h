#pragma once
// Names taken from an image choose no path: a record's name becomes a file
// of the extraction folder only when it is a plain name there.

#include <string>

namespace brenlo::info {

// nullptr when the name may be written into the folder; otherwise why not
// ("holds a separator", ...), for the message.
const char* unsafe_name_reason(const char* name);

// The path a record of that name is extracted to, as faults name it.
std::string extracted_path(const std::string& folder, const char* name);

}  // namespace brenlo::info
