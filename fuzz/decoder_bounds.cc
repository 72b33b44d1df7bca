// Capstone is built without the sanitizer, so a read of it past the bytes
// it is handed goes unseen until it leaves mapped memory. Each call of the
// decoder (linked with -Wl,--wrap=cs_disasm_iter) is checked here first:
// the bytes it is handed must all be memory the program holds.

#include <capstone/capstone.h>
#include <sanitizer/asan_interface.h>

#include <cstdio>

#include "fuzz_support.h"

extern "C" {

bool __real_cs_disasm_iter(csh, const std::uint8_t**, std::size_t*, std::uint64_t*, cs_insn*);

bool __wrap_cs_disasm_iter(csh handle, const std::uint8_t** code, std::size_t* size,
                           std::uint64_t* address, cs_insn* insn) {
  if (*size > 0 && __asan_region_is_poisoned(const_cast<std::uint8_t*>(*code), *size) != nullptr) {
    std::fprintf(stderr, "%zu bytes for %llx: ", *size, static_cast<unsigned long long>(*address));
    brenlo::fuzz::broken("the decoder is handed bytes outside the image");
  }
  return __real_cs_disasm_iter(handle, code, size, address, insn);
}

}  // extern "C"
