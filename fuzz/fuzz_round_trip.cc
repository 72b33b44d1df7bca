// Files of any names and bytes, plain and programs (converted, or stored
// as they are as brenlo -r does: the input's last bit picks which), packed
// by brenlo's writer, walk back with no fault and as written
// (tests/support/round_trip.h).

#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "support/round_trip.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  brenlo::fuzz::enter_work_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  brenlo::fuzz::forget_output();
  const std::string problem = brenlo::test::round_trip(
      data, size, std::filesystem::current_path(), false, size > 0 && (data[size - 1] & 1u) != 0);
  brenlo::fuzz::require(problem.empty(), problem.c_str());
  return 0;
}
