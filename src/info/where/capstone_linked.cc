/*
 * Where Capstone is linked in, its calls are always there, so reason is never set.
 */
#include "where/capstone_calls.h"

namespace brenlo::info {

const capstone_calls* capstone(std::string&) {
  static constexpr capstone_calls linked{&cs_open, &cs_close, &cs_malloc, &cs_free,
                                         &cs_disasm_iter};
  return &linked;
}

}  // namespace brenlo::info
