// brenlo-info's command line on any words: it ends with status 0, 1 or 2
// and never throws. Words that could name a file outside the work folder
// or standard input ("/...", "-") are made plain names there, so a run
// reads only what the fuzzer's own runs wrote. --export is left out: with
// a large --chip it would fill gigabytes of FF into its file, on the disk
// the fuzzer runs on (the end-to-end tests check it).
//
// Input: words separated by NUL bytes.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"

using namespace brenlo;
using brenlo::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brenlo::fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words = {"brenlo-info"};
  for (std::size_t start = 0; start <= size && words.size() < 32;) {
    std::size_t end = start;
    while (end < size && data[end] != 0) ++end;
    std::string word(reinterpret_cast<const char*>(data + start), end - start);
    if (word == "-" || word == "--export" || word.find_first_of("/\\:") != std::string::npos) {
      word = "w";
    }
    words.push_back(word);
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  require(out != nullptr && err != nullptr, "no output files");
  const int status = info::info_main(static_cast<int>(argv.size()), argv.data(), out, err);
  require(status >= 0 && status <= 2, "a status brenlo-info does not give");
  std::fclose(out);
  std::fclose(err);
  return 0;
}
