#include "platform/whole_output.h"

#include <cerrno>
#include <cstring>

namespace brenlo {

void whole_output::fail(int error) { reason_ = std::strerror(error); }

bool whole_output::finish() {
  if (file_ == nullptr) return finished_;
  errno = 0;
  const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  int error = errno;
  const bool closed = std::fclose(file_) == 0;
  if (written && !closed) error = errno;
  file_ = nullptr;
  if (!written || !closed) {
    fail(error != 0 ? error : EIO);
    discard();
    return false;
  }
  finished_ = true;
  return true;
}

bool whole_output::commit() {
  if (!finish()) return false;
  finished_ = false;
  if (!temporary_.empty()) {
    if (const int error = rename_over(temporary_, target_); error != 0) {
      fail(error);
      discard();
      return false;
    }
  }
  temporary_.clear();
  return true;
}

void whole_output::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  finished_ = false;
  if (!temporary_.empty()) remove_file(temporary_);
  temporary_.clear();
}

}  // namespace brenlo
