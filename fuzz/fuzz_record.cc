// Arbitrary file contents and names through write_record: whatever the file
// holds, the image grows by exactly one well-formed record or not at all,
// the lanes hold its even and odd bytes, and image_address stays the start
// address plus the bytes of the image.
//
// Input: byte 0 picks the name's length (0-31) and whether relocation is
// on; the name's bytes follow, made safe for a file name; the rest is the
// file's content.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "brenlo/bytes.h"
#include "brenlo/record_header.h"
#include "brenlo/run_settings.h"
#include "fuzz_support.h"
#include "image/output_set.h"
#include "image/record_writer.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

std::vector<unsigned char> contents(const char* name) {
  std::vector<unsigned char> all;
  if (std::FILE* f = std::fopen(name, "rb")) {
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
      all.insert(all.end(), chunk, chunk + n);
    }
    std::fclose(f);
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brenlo::fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brenlo::fuzz::forget_output();
  if (size == 0) return 0;
  const std::size_t name_length = std::min<std::size_t>(data[0] & 0x1F, size - 1);
  run_settings settings;
  settings.relocate = (data[0] & 0x20) == 0;
  settings.split_output = true;
  // Letters, digits and a few marks, with ".APL" likely enough to matter.
  static const char safe[] = "abcAPLapl0123456789._-~.APL";
  std::string name;
  for (std::size_t i = 0; i < name_length; ++i) name += safe[data[1 + i] % (sizeof safe - 1)];
  if (name.empty() || name == "." || name == "..") name = "x";
  const std::uint8_t* body = data + 1 + name_length;
  const std::size_t body_size = size - 1 - name_length;
  std::remove(name.c_str());
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return 0;  // a name the file system takes no file by
  std::fwrite(body, 1, body_size, file);
  std::fclose(file);

  output_set outputs;
  require(outputs.open(output_file::upper_lane, "ZKFILE.UPR") &&
              outputs.open(output_file::lower_lane, "ZKFILE.LWR") &&
              outputs.open(output_file::image, "ZKFILE.ABS"),
          "cannot open the outputs");
  record_writer writer(settings, outputs);
  const std::uint32_t start = writer.image_address();
  require(writer.write(name.c_str()), "a write to the outputs failed");
  require(outputs.close(), "cannot close the outputs");
  std::remove(name.c_str());

  const std::vector<unsigned char> image = contents("ZKFILE.ABS");
  require(writer.image_address() - start == image.size(), "image_address and image disagree");
  if (!image.empty()) {
    require(image.size() >= 32 && image.size() % 2 == 0, "record length");
    const std::uint32_t record_size = get_be32(image.data() + 24);
    require(image.size() == 32 + even_length(record_size), "record size field");
    require(std::memcmp(image.data() + 28, "Vaxo", 4) == 0, "tag");
    require(std::memcmp(image.data(), name.c_str(), name.size() + 1) == 0, "name field");
    require(name.size() <= 19, "a name too long for its field was stored");
    const std::size_t dot = name.find('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : extension) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const bool converted = settings.relocate && extension == "APL";
    if (converted) {
      require(image[32] == 0x60 && image[33] == 0x1B, "converted program without its magic");
    } else {
      require(record_size == body_size, "plain record size");
      require(std::memcmp(image.data() + 32, body, body_size) == 0, "body bytes");
    }
  }
  const std::vector<unsigned char> upper = contents("ZKFILE.UPR");
  const std::vector<unsigned char> lower = contents("ZKFILE.LWR");
  require(upper.size() * 2 == image.size() && lower.size() * 2 == image.size(), "lane sizes");
  for (std::size_t k = 0; k < upper.size(); ++k) {
    require(upper[k] == image[2 * k] && lower[k] == image[2 * k + 1], "lane bytes");
  }
  // A converted program's listing is named after it: its name up to the
  // first dot, then ".SYM".
  std::remove((name.substr(0, name.find('.')) + ".SYM").c_str());
  return 0;
}
