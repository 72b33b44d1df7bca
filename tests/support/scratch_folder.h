#pragma once
// A fresh folder for one test case, removed again when the case ends.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brenlo::test {

using bytes = std::vector<unsigned char>;

bytes to_bytes(const std::string& text);

class scratch_folder {
 public:
  scratch_folder();
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes the file (and its folders) below this folder; returns its path.
  std::filesystem::path write(const std::string& name, const bytes& content) const;
  std::filesystem::path write(const std::string& name, const std::string& content) const;
  void make_folder(const std::string& name) const;
  bytes read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // How many entries the folder holds (files and folders, not recursing).
  std::ptrdiff_t entry_count() const;

 private:
  std::filesystem::path path_;
};

}  // namespace brenlo::test
