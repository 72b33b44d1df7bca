#include "fuzz_support.h"

#include <unistd.h>

#include <cstring>

namespace brenlo::fuzz {

void enter_work_folder() {
  char folder[] = "/tmp/brenlo-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) broken("no work folder");
  if (std::freopen("stdout.txt", "w", stdout) == nullptr) broken("no stdout file");
}

void forget_output() {
  std::fflush(stdout);
  std::rewind(stdout);
}

long printed_so_far() {
  std::fflush(stdout);
  return std::ftell(stdout);
}

}  // namespace brenlo::fuzz
