#include "image/output_set.h"

#include <utility>

#include "brenlo/messages.h"
#include "platform/output_file.h"

namespace brenlo {

namespace {

int slot(output_file which) { return static_cast<int>(which); }

// Only the regular file this run opened, where the name still leads to it:
// never a device or a FIFO, never a link (its target is the file), never
// whatever took the name since. A file that cannot be told is said.
void take_back(const opened_output& opened) {
  const file_identity& identity = opened.identity;
  if (identity.known && !identity.regular) return;
  const std::string file = identity.known ? file_behind(opened.name.c_str()) : std::string();
  const char* said = file.empty() ? opened.name.c_str() : file.c_str();
  if (opened.created && !file.empty() && remove_if_same(file.c_str(), identity)) {
    std::printf(msg::output_removed, said);
  } else if (!file.empty() && empty_if_same(file.c_str(), identity)) {
    // Where a file the run made cannot go, it is at least left empty.
    std::printf(msg::output_emptied, said);
  } else {
    std::printf(opened.created ? msg::output_not_removed : msg::output_not_emptied, said);
  }
}

}  // namespace

output_set::~output_set() {
  for (std::FILE* file : files_) {
    if (file != nullptr) std::fclose(file);
  }
}

bool output_set::open(output_file which, const char* name) {
  std::FILE* file = open_output_file(name, opened_[slot(which)]);
  if (file == nullptr) {
    std::printf("%s", msg::output_open_failed);
    return false;
  }
  // A file on a disk already open as another output would get both
  // outputs' bytes over each other; a device or a FIFO takes them as they
  // come.
  const opened_output& opened = opened_[slot(which)];
  for (int i = 0; i < count_; ++i) {
    if (files_[i] == nullptr || !opened.identity.regular ||
        !same_file(opened.identity, opened_[i].identity)) {
      continue;
    }
    std::printf(msg::output_same_file, name, opened_[i].name.c_str());
    std::fclose(file);
    opened_[slot(which)] = {};
    return false;
  }
  files_[slot(which)] = file;
  return true;
}

bool output_set::write(output_file which, const unsigned char* bytes, std::size_t count) {
  if (std::fwrite(bytes, 1, count, files_[slot(which)]) == count) return true;
  std::printf("%s", msg::output_write_failed);
  return false;
}

bool output_set::close() {
  bool closed = true;
  for (int i = 0; i < count_; ++i) {
    if (files_[i] == nullptr) continue;
    const bool this_closed = std::fclose(files_[i]) == 0;
    files_[i] = nullptr;
    if (!this_closed && closed) std::printf("%s", msg::output_write_failed);
    closed = closed && this_closed;
  }
  return closed;
}

void output_set::discard() {
  for (int i = 0; i < count_; ++i) {
    if (files_[i] != nullptr) std::fclose(files_[i]);
    files_[i] = nullptr;
    if (!opened_[i].name.empty()) take_back(opened_[i]);
    opened_[i] = {};
  }
  if (!failed_listing_.name.empty()) take_back(failed_listing_);
  failed_listing_ = {};
}

void output_set::take_back_too(opened_output listing) { failed_listing_ = std::move(listing); }

bool output_set::holds(const char* path) const {
  bool any_open = false;
  for (const std::FILE* file : files_) any_open = any_open || file != nullptr;
  if (!any_open) return false;
  const file_identity candidate = identify_path(path);
  for (int i = 0; i < count_; ++i) {
    if (files_[i] != nullptr && same_file(candidate, opened_[i].identity)) return true;
  }
  return false;
}

}  // namespace brenlo
