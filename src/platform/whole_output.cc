#include "platform/whole_output.h"

#include <cerrno>
#include <cstring>

namespace brenlo {

void whole_output::fail(int error) { reason_ = std::strerror(error); }

bool whole_output::write(const void* bytes, std::size_t count) {
  if (file_ == nullptr || write_failed_) return false;
  errno = 0;
  if (std::fwrite(bytes, 1, count, file_) == count) return true;
  fail(write_error(file_));
  write_failed_ = true;
  return false;
}

bool whole_output::finish() {
  if (file_ == nullptr) return finished_;
  if (write_failed_) {
    discard();
    return false;
  }
  errno = 0;
  const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
  int error = written ? 0 : write_error(file_);
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  if (written && !closed) error = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (!written || !closed) {
    fail(error);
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
  write_failed_ = false;
  if (!temporary_.empty()) remove_file(temporary_);
  temporary_.clear();
}

}  // namespace brenlo
