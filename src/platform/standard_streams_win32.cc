#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/standard_streams.h"

namespace brenlo {

// A Windows process started without a stream has none to give away: its
// files never take the console's handles, and writes to a missing
// standard output fail and are said like any failed write.
bool guard_standard_streams() { return false; }

void read_as_bytes(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace brenlo
