#pragma once
// What the end-to-end cases share: a fresh folder per case, files with a
// known time, the tool run in that folder, and expected records.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace brenlo::test {

// Files get a known modification time, so the records can be compared whole.
inline constexpr std::int32_t known_time = 1700000000;  // 2023-11-14

void set_time(const std::filesystem::path& file, std::int64_t seconds);

// Standard output as this platform's console gets it.
std::string console(const std::string& text);

// A record: the name field as given (20 bytes, zero-filled), then time,
// size, tag, body and the pad byte when the body is odd.
bytes record(const std::string& name_field, std::int32_t time, const bytes& body,
             unsigned char pad = 0);

bytes concat(std::initializer_list<bytes> parts);

// Deterministic filler bytes.
bytes pattern_bytes(std::size_t n, unsigned seed);

// The path as a verbose line begins with it: padded to 30 columns.
std::string padded_path(const std::string& path);

// The verbose line of a record: the padded path, then the size in 8.
std::string size_line(const std::string& path, long size);

class tool_case : public testing::Test {
 protected:
  std::filesystem::path file(const std::string& name, const bytes& content) const;
  std::filesystem::path file(const std::string& name, const std::string& content) const;
  tool_result brenlo(const std::vector<std::string>& args) const {
    return run_tool(dir.path(), args);
  }

  scratch_folder dir;
};

}  // namespace brenlo::test
