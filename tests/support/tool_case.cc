/*
 * Builds the inputs and expected outputs that the end-to-end cases compare: files stamped with
 * known_time, console text with this platform's line end, record bytes, filler bytes and verbose
 * lines.
 */
#include "support/tool_case.h"

#include <chrono>
#include <cstdio>

#include "support/program_file.h"

namespace brenlo::test {

namespace fs = std::filesystem;

void set_time(const fs::path& file, std::int64_t seconds) {
  using namespace std::chrono;
  // The seconds count from the Unix epoch on system_clock and are then converted to the file
  // system's clock.
  fs::last_write_time(
      file, file_clock::from_sys(system_clock::time_point(std::chrono::seconds(seconds))));
}

std::string console(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += console_line_end;
    } else {
      out += c;
    }
  }
  return out;
}

bytes record(const std::string& name_field, std::int32_t time, const bytes& body,
             unsigned char pad) {
  // name_field may hold at most 20 bytes; bytes 20 to 31 hold the time, the size and the 4-byte
  // tag.
  bytes r(32, 0);
  std::copy(name_field.begin(), name_field.end(), r.begin());
  put_be32(r, 20, static_cast<std::uint32_t>(time));
  put_be32(r, 24, static_cast<std::uint32_t>(body.size()));
  const char tag[] = "Vaxo";
  std::copy(tag, tag + 4, r.begin() + 28);
  r.insert(r.end(), body.begin(), body.end());
  // The size field keeps the unpadded length: a 3-byte body gives a 36-byte record whose size
  // reads 3.
  if (body.size() % 2 != 0) r.push_back(pad);
  return r;
}

bytes concat(std::initializer_list<bytes> parts) {
  bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

bytes pattern_bytes(std::size_t n, unsigned seed) {
  bytes b(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The i >> 8 term keeps the bytes from repeating every 256: with seed 0, i = 256 gives 1,
    // where i * 131 alone gives 0.
    b[i] = static_cast<unsigned char>((i * 131 + seed * 17 + (i >> 8)) & 0xFF);
  }
  return b;
}

std::string padded_path(const std::string& path) {
  // "a.txt" gets 25 spaces; paths of 30 bytes or more stay as they are, with nothing between them
  // and the size.
  return path.size() >= 30 ? path : path + std::string(30 - path.size(), ' ');
}

std::string size_line(const std::string& path, long size) {
  char line[32];
  // Size 1234 gives "    1234 Bytes".
  std::snprintf(line, sizeof line, "%8ld Bytes\n", size);
  return padded_path(path) + line;
}

fs::path tool_case::file(const std::string& name, const bytes& content) const {
  const fs::path path = dir.write(name, content);
  set_time(path, known_time);
  return path;
}

fs::path tool_case::file(const std::string& name, const std::string& content) const {
  return file(name, to_bytes(content));
}

}  // namespace brenlo::test
