/*
 * Opens the decoder module with dlopen on the first call to capstone and looks up its five calls
 * by name. The outcome, the calls or the failure text, is kept in a function-local static for the
 * rest of the run, so later calls neither load again nor retry after a failure.
 */
#include <dlfcn.h>

#include "where/capstone_calls.h"

namespace brenlo::info {

namespace {

struct loaded {
  capstone_calls calls;
  std::string failure;  // empty where every call was found
};

template <typename Call>
void find(void* module, const char* name, Call& call, std::string& failure) {
  // Once one lookup has failed the rest are skipped, so failure keeps the first error.
  if (!failure.empty()) return;
  void* found = dlsym(module, name);
  if (found == nullptr) {
    const char* why = dlerror();
    // dlerror can give null; the call's name then stands as the reason.
    failure = why != nullptr ? why : name;
    return;
  }
  call = reinterpret_cast<Call>(found);
}

// Loaded once a run, and kept to its end.
loaded load() {
  loaded l;
  // RTLD_NOW resolves the module's own references at load, so a fault shows here rather than
  // during a decode.
  void* module = dlopen(BRENLO_DECODER_FILE, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* why = dlerror();
    l.failure = why != nullptr ? why : BRENLO_DECODER_FILE;
    return l;
  }
  find(module, "cs_open", l.calls.open, l.failure);
  find(module, "cs_close", l.calls.close, l.failure);
  find(module, "cs_malloc", l.calls.malloc, l.failure);
  find(module, "cs_free", l.calls.free, l.failure);
  find(module, "cs_disasm_iter", l.calls.disasm_iter, l.failure);
  return l;
}

}  // namespace

const capstone_calls* capstone(std::string& reason) {
  static const loaded module = load();
  if (!module.failure.empty()) {
    reason = module.failure;
    return nullptr;
  }
  return &module.calls;
}

}  // namespace brenlo::info
