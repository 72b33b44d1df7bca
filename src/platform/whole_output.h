#pragma once
// An output file that is written whole or not at all. A regular file (or a
// name not there yet) is written through a new temporary file in the same
// folder, renamed over the target only once every byte is written: until
// then the target is untouched, and on failure only the temporary goes. A
// link to a regular file is written through to its target the same way
// (the link stays). A device or a FIFO is written to directly and never
// removed; a folder is refused.

#include <cstddef>
#include <cstdio>
#include <string>

namespace brenlo {

// Why a write to the stream just failed, errno cleared before it: the
// system's error, or for a short write that set none, EFBIG where the file
// has reached the process's file-size limit and ENOSPC otherwise.
int write_error(std::FILE* stream);

class whole_output {
 public:
  whole_output() = default;
  whole_output(const whole_output&) = delete;
  whole_output& operator=(const whole_output&) = delete;
  ~whole_output() { discard(); }

  // Opens path for writing, as text (the system's line ends) or as bytes;
  // false, with reason(), where it cannot be.
  bool open(const std::string& path, bool text);
  // Writes to the file; false, with reason(), where any of it could not be
  // written (nothing more is written then). The reason is taken at the
  // failing call, which alone knows it.
  bool write(const void* bytes, std::size_t count);
  bool write(const std::string& text) { return write(text.data(), text.size()); }
  // Closes the stream; false, with reason(), where any of it could not be
  // written (the temporary file then removed). Nothing is in place yet:
  // several outputs are all finished before any is put in place.
  bool finish();
  // Finishes the file if that is still to do, and puts it in place;
  // false, with reason(), where that failed (the target then as it was).
  bool commit();
  // Closes the stream; the temporary file is removed, the target untouched.
  void discard();
  // The system's reason for the last failure.
  const std::string& reason() const { return reason_; }

 private:
  void fail(int error);
  // The system's part (whole_output_posix.cc, whole_output_win32.cc): the
  // temporary file renamed over the target, in one step; and removed.
  static int rename_over(const std::string& from, const std::string& to);
  static void remove_file(const std::string& path);

  std::FILE* file_ = nullptr;
  bool finished_ = false;
  bool write_failed_ = false;  // reason_ says why; finish() fails
  std::string target_;         // where the file is put in place
  std::string temporary_;      // empty: written directly
  std::string reason_;
};

}  // namespace brenlo
