// brenlo-info's whole run on an image and two lane files of any bytes: the
// merge, the lane check, the diagnosis, the walk, --releases and the JSON
// printer. The run ends with status 0, 1 or 2, and its JSON document parses
// whatever the bytes.
//
// Input: byte 0 flags (1 JSON, 2 --chip 1K, 4 -w 206044, 8 -a 206000, 16
// the lower lane not given, 32 the image given to --releases, not read, 64
// the lanes given as three reads of the upper chip, the second twice, of a
// UV EPROM: combined as its cells read where they disagree as weak cells),
// bytes 1-2 and 3-4 the lengths of the image and of the upper lane (the
// rest is the lower lane), then the three.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/info_run.h"
#include "fuzz_support.h"

using namespace brenlo;
using brenlo::fuzz::require;

namespace {

void write_file(const char* name, const std::uint8_t* bytes, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  require(f != nullptr, "cannot write an input");
  if (size > 0) require(std::fwrite(bytes, 1, size, f) == size, "cannot write an input");
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brenlo::fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const unsigned flags = data[0];
  const std::size_t rest = size - 5;
  const std::size_t image = std::min<std::size_t>(rest, std::size_t{data[1]} << 8 | data[2]);
  const std::size_t upper =
      std::min<std::size_t>(rest - image, std::size_t{data[3]} << 8 | data[4]);
  const std::uint8_t* at = data + 5;
  write_file("I.ABS", at, image);
  write_file("I.UPR", at + image, upper);
  write_file("I.LWR", at + image + upper, rest - image - upper);

  info::info_options options;
  options.inputs = {"I.ABS", "I.UPR", "I.LWR"};
  if ((flags & 16) != 0) options.inputs.pop_back();
  if ((flags & 32) != 0) {
    options.inputs.erase(options.inputs.begin());
    options.releases = {"I.ABS"};
  }
  if ((flags & 64) != 0) {
    std::erase_if(options.inputs, [](const std::string& path) { return path != "I.ABS"; });
    options.upper = {"I.UPR", "I.LWR", "I.LWR"};
    options.chip_kind = info::part_kind::uv_eprom;
  }
  options.json = (flags & 1) != 0;
  if ((flags & 2) != 0) options.chip_size = 1024;
  if ((flags & 4) != 0) options.where = {{0x206044, {}}, {0x800, {}}, {0xFF206044, {}}};
  if ((flags & 8) != 0) options.start_address = 0x206000;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  require(out != nullptr && err != nullptr, "no output files");
  const int status = info::run_in_mode(info::run_modes().front(), options, out, err);
  require(status >= 0 && status <= 2, "a status brenlo-info does not give");
  if (options.json && status != info::status_trouble) {
    const std::string document = fuzz::contents(out);
    require(nlohmann::json::accept(document), "the JSON document does not parse");
  }
  std::fclose(out);
  std::fclose(err);
  return 0;
}
