#include "image/output_set.h"

#include "brenlo/messages.h"
#include "platform/output_file.h"

namespace brenlo {

namespace {

int slot(output_file which) { return static_cast<int>(which); }

}  // namespace

output_set::~output_set() {
  for (std::FILE* file : files_) {
    if (file != nullptr) std::fclose(file);
  }
}

bool output_set::open(output_file which, const char* name) {
  bool created = false;
  std::FILE* file = open_output_file(name, created);
  if (file == nullptr) {
    std::printf("%s", msg::output_open_failed);
    return false;
  }
  files_[slot(which)] = file;
  identities_[slot(which)] = identify_stream(file);
  names_[slot(which)] = name;
  created_[slot(which)] = created;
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
    if (!names_[i].empty()) take_back(i);
    identities_[i] = {};
    names_[i].clear();
  }
}

// Only the regular file this run opened, where the name still leads to it:
// never a device or a FIFO, never a link (its target is the file), never
// whatever took the name since. A file that cannot be told is said.
void output_set::take_back(int i) const {
  const file_identity& opened = identities_[i];
  if (opened.known && !opened.regular) return;
  const std::string file = opened.known ? file_behind(names_[i].c_str()) : std::string();
  const char* said = file.empty() ? names_[i].c_str() : file.c_str();
  if (created_[i] && !file.empty() && remove_if_same(file.c_str(), opened)) {
    std::printf(msg::output_removed, said);
  } else if (!file.empty() && empty_if_same(file.c_str(), opened)) {
    // Where a file the run made cannot go, it is at least left empty.
    std::printf(msg::output_emptied, said);
  } else {
    std::printf(created_[i] ? msg::output_not_removed : msg::output_not_emptied, said);
  }
}

bool output_set::holds(const char* path) const {
  bool any_open = false;
  for (const std::FILE* file : files_) any_open = any_open || file != nullptr;
  if (!any_open) return false;
  const file_identity candidate = identify_path(path);
  for (int i = 0; i < count_; ++i) {
    if (files_[i] != nullptr && same_file(candidate, identities_[i])) return true;
  }
  return false;
}

}  // namespace brenlo
