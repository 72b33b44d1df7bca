#pragma once
// The standard streams as both tools need them.

#include <cstdio>

namespace brenlo {

// Opens the null device in place of any of descriptors 0-2 that the tool
// was started without, so that no file it opens takes their number (and
// the lines meant for standard output land inside it). Call first in main.
// A read of a missing standard input fails (EBADF), as it would unguarded.
// Whether standard output was one of them: what goes there is lost.
bool guard_standard_streams();

// Reads the stream byte for byte from now on, as "rb" would (Windows opens
// standard input in text mode, which would turn CR LF into LF).
void read_as_bytes(std::FILE* stream);

}  // namespace brenlo
