// What brenlo's writer packs, brenlo-info's walk reads back as written.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/round_trip.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace brenlo::test {
namespace {

TEST(RoundTrip, FilesOfAnyNamesAndBytesWalkBackAsWritten) {
  scratch_folder dir;
  std::mt19937 random(20261216);
  for (int n = 0; n < 200; ++n) {
    std::vector<unsigned char> seed(1 + random() % 3000);
    for (unsigned char& b : seed) b = static_cast<unsigned char>(random());
    EXPECT_EQ(round_trip(seed.data(), seed.size(), dir.path(), backslash_separates_folders), "")
        << "case " << n;
  }
}

}  // namespace
}  // namespace brenlo::test
