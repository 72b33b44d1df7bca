#pragma once
// The run's outputs: opening, writing and closing them. A write that fails
// is never passed over: it is said at once and the caller ends the run, so
// a full disk cannot look like a finished image.

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/output_file.h"

namespace brenlo {

enum class output_file {
  image,       // the records back to back
  upper_lane,  // bytes at even image offsets
  lower_lane,  // bytes at odd image offsets
};

// The run's outputs, opened "wb" before the first operand and closed after
// the last; the lanes are open only when splitting. The run owns one.
class output_set {
 public:
  output_set() = default;
  output_set(const output_set&) = delete;
  output_set& operator=(const output_set&) = delete;
  // Closes whatever is still open without a word: only a run that has
  // already failed, and said so, leaves an output open.
  ~output_set();

  // Creates or empties the file "wb"; false after printing why not (also
  // where it is, however its name leads there, a file already open as
  // another output).
  [[nodiscard]] bool open(output_file which, const char* name);

  // Appends the bytes; false after printing that the write failed.
  [[nodiscard]] bool write(output_file which, const unsigned char* bytes, std::size_t count);

  // Closes the image, then the upper and the lower lane. false after
  // printing the first failure; the others are closed all the same.
  [[nodiscard]] bool close();

  // After a failure that ends the run: closes what is still open without a
  // word and takes back the image and lane files this run opened, each
  // said, so that no image cut at a record boundary is left to read as
  // sound: a file the run created is removed (through a link, its target;
  // the link stays), one that was there is emptied, a device or a FIFO is
  // left alone. So too the listing handed to take_back_too; the listings
  // written whole stay.
  void discard();

  // A symbol listing whose write or close failed (said by the caller): the
  // run ends, and discard takes it back after the image and lanes, so that
  // no cut listing is left to read as one of fewer symbols.
  void take_back_too(opened_output listing);

  // Whether path names one of the open outputs, however it is spelled, so
  // that `brenlo *` run in the output folder never packs a half-written
  // image into itself.
  bool holds(const char* path) const;

 private:
  static constexpr int count_ = 3;
  std::FILE* files_[count_] = {};
  opened_output opened_[count_];  // for discard
  opened_output failed_listing_;
};

}  // namespace brenlo
