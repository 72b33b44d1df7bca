/*
 * Gives each test case a folder of its own under the system's temporary folder, with helpers to
 * write, read and check files below it; the destructor removes the folder with everything in it.
 */
#include "support/scratch_folder.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace brenlo::test {

namespace fs = std::filesystem;

bytes to_bytes(const std::string& text) { return bytes(text.begin(), text.end()); }

scratch_folder::scratch_folder() {
  // Shared by every scratch_folder in the process, so two made within one clock tick still get
  // different names.
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = fs::temp_directory_path() /
            ("brenlo-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    // create_directory returns false where the name already exists, and then the next counter
    // value is tried; after 100 such names construction throws.
    if (fs::create_directory(path_)) return;
  }
  throw std::runtime_error("no scratch folder");
}

scratch_folder::~scratch_folder() {
  std::error_code ignored;
  // A case may have taken write rights from the folder; without them remove_all could not empty
  // it. Errors are swallowed, since a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

fs::path scratch_folder::write(const std::string& name, const bytes& content) const {
  const fs::path file = path_ / name;
  // A name such as "a/b.txt" gets its folder a made first.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()),
            static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
  return file;
}

fs::path scratch_folder::write(const std::string& name, const std::string& content) const {
  return write(name, to_bytes(content));
}

void scratch_folder::make_folder(const std::string& name) const {
  fs::create_directories(path_ / name);
}

bytes scratch_folder::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool scratch_folder::exists(const std::string& name) const {
  std::error_code ignored;
  // symlink_status does not follow links, so a link counts as existing even where its target is
  // missing.
  return fs::exists(fs::symlink_status(path_ / name, ignored));
}

std::ptrdiff_t scratch_folder::entry_count() const {
  // Throws where the folder cannot be listed.
  return std::distance(fs::directory_iterator(path_), fs::directory_iterator());
}

}  // namespace brenlo::test
