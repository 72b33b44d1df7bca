#include "image/output_set.h"

#include "brenlo/messages.h"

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
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) {
    std::printf("%s", msg::output_open_failed);
    return false;
  }
  files_[slot(which)] = file;
  identities_[slot(which)] = identify_stream(file);
  names_[slot(which)] = name;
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
    // Only the regular file this run opened, if the name still holds it:
    // never a device, a FIFO or whatever took the name since.
    if (!names_[i].empty() && identities_[i].regular &&
        same_file(identify_path(names_[i].c_str()), identities_[i])) {
      std::remove(names_[i].c_str());
    }
    identities_[i] = {};
    names_[i].clear();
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
