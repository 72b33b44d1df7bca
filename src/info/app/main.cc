// brenlo-info: reads an image of brenlo's back (or its two lanes, or all
// three) and lists, verifies, checks against its sources or extracts it.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/app_messages.h"
#include "app/command_line.h"
#include "app/info_run.h"
#include "platform/output_file.h"
#include "platform/standard_streams.h"

int main(int argc, char** argv) {
  using namespace brenlo;
  // Started without standard output (">&-"): the answer cannot be given,
  // as with a full disk; the run is made all the same, as there.
  const bool output_missing = guard_standard_streams();
  fail_writes_beyond_size_limit();
  // Out of memory, or a file system that throws: still an answer, status 2.
  int status = info::status_trouble;
  try {
    status = info::info_main(argc, argv, stdout, stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, info_msg::error_line, e.what());
  } catch (...) {
    std::fprintf(stderr, info_msg::error_line, info_msg::unknown_exception);
  }
  // Standard output is whole only once it is closed. A write that failed
  // before has been said by the run.
  const bool said = std::ferror(stdout) != 0;
  const bool closed = std::fclose(stdout) == 0;
  if ((!closed || output_missing) && !said) {
    std::fprintf(stderr, info_msg::cannot_write, info_msg::standard_output,
                 std::strerror(output_missing ? EBADF
                               : errno != 0   ? errno
                                              : EIO));
    status = info::status_trouble;
  }
  return status;
}
