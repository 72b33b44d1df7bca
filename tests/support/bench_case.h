#pragma once
// The bench's image: two files and the example program packed with brenlo
// -s, and its lanes as two chips of 2 KiB read back with them (FF behind
// each lane), from which the cases make their chips by the mistake itself.

#include <filesystem>
#include <string>

#include "support/info_case.h"

namespace brenlo::test {

class bench_case : public info_case {
 protected:
  void SetUp() override {
    file("odd.bin", pattern_bytes(1001, 11));
    file("even.bin", pattern_bytes(600, 12));
    std::filesystem::copy_file(std::string(BRENLO_EXAMPLES) + "/BLINK.APL", dir / "BLINK.APL");
    pack({"odd.bin", "even.bin", "BLINK.APL"});
    image = dir.read("ZKFILE.ABS");
    records = info_json({"ZKFILE.ABS"})["records"];
    length = image.size() / 2;
    for (bytes* lane : {&upper, &lower}) lane->assign(chip, 0xFF);
    for (std::size_t k = 0; k < length; ++k) {
      upper[k] = image[2 * k];
      lower[k] = image[2 * k + 1];
    }
  }

  const std::size_t chip = 2048;
  std::size_t length = 0;  // the bytes of each lane of the image
  bytes image, upper, lower;
  json records;
};

}  // namespace brenlo::test
