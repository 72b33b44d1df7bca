#include "fuzz_support.h"

#include <ftw.h>
#include <unistd.h>

#include <cstring>

namespace brenlo::fuzz {

namespace {

char work_folder[] = "/tmp/brenlo-fuzz-XXXXXX";

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  return std::remove(path) == 0 ? 0 : -1;
}

// At a normal end (a finding aborts and leaves it for a look); kept with
// BRENLO_FUZZ_SHOW, which reproduces a finding to be looked at.
void remove_work_folder() {
  if (std::getenv("BRENLO_FUZZ_SHOW") != nullptr) return;
  if (chdir("/") == 0) remove_tree(work_folder);
}

}  // namespace

std::string contents(std::FILE* f) {
  std::string all;
  std::rewind(f);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) all.append(chunk, n);
  return all;
}

bool remove_tree(const char* path) {
  return nftw(path, remove_entry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

void enter_work_folder() {
  if (mkdtemp(work_folder) == nullptr || chdir(work_folder) != 0) broken("no work folder");
  if (std::freopen("stdout.txt", "w", stdout) == nullptr) broken("no stdout file");
  std::atexit(remove_work_folder);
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
