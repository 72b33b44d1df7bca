// Arbitrary word lists through the option scanner: it must end, read no byte
// outside its words (each word lives in an allocation of its own size, so
// AddressSanitizer sees any read past its NUL), and leave settings that the
// option table can give.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "brenlo/run_settings.h"
#include "driver/options.h"
#include "driver/run.h"
#include "fuzz_support.h"

using namespace brenlo;
using brenlo::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brenlo::fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brenlo::fuzz::forget_output();
  // Words are separated by NUL bytes; word 0 is the tool's name.
  std::vector<std::unique_ptr<char[]>> words;
  words.push_back(std::make_unique<char[]>(7));
  std::memcpy(words.back().get(), "brenlo", 7);
  for (std::size_t start = 0; start <= size && words.size() < 64;) {
    std::size_t end = start;
    while (end < size && data[end] != 0) ++end;
    words.push_back(std::make_unique<char[]>(end - start + 1));
    std::memcpy(words.back().get(), data + start, end - start);
    words.back()[end - start] = '\0';
    start = end + 1;
  }
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.get());
  argv.push_back(nullptr);
  const int count = static_cast<int>(words.size());

  option_scanner scanner;
  run_settings settings;
  scan_options(scanner, count, argv.data(), settings);
  const int option_index = scanner.index;

  require(option_index >= 1 && option_index <= count, "first operand out of range");
  require(scanner.pos == 1, "scan ended inside a word");
  const bool flash = std::strcmp(settings.image_name, "FLASH") == 0;
  require(flash || std::strcmp(settings.image_name, "FILE") == 0, "image name");
  require(flash || settings.start_address == default_image_address, "address without -f");
  // The first operand is no option word, unless a "--" ended the options.
  if (option_index < count) {
    const char* first = argv[static_cast<std::size_t>(option_index)];
    const char* before = argv[static_cast<std::size_t>(option_index) - 1];
    require(first[0] != '-' || first[1] == '\0' || std::strcmp(before, "--") == 0,
            "an option word left as the first operand");
  }
  return 0;
}
