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

// The current folder is the given one for as long as this object lives.
class in_folder {
 public:
  explicit in_folder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~in_folder() { std::filesystem::current_path(previous_); }
  in_folder(const in_folder&) = delete;
  in_folder& operator=(const in_folder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace brenlo::test
