#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

namespace brenlo {

bool guard_standard_streams() {
  bool output_missing = false;
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    output_missing = output_missing || fd == STDOUT_FILENO;
    // The lowest free descriptor: this one. Standard input is opened for
    // writing only, so that a read of it fails as one of a closed stream
    // does, instead of reading an empty input.
    const int opened = open("/dev/null", O_WRONLY);
    if (opened != fd && opened >= 0) close(opened);
  }
  return output_missing;
}

// POSIX streams make no difference between text and bytes.
void read_as_bytes(std::FILE*) {}

}  // namespace brenlo
