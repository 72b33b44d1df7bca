// What brenlo's writer packs, brenlo-info's walk reads back as written.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/round_trip.h"
#include "support/run_tool.h"
#include "support/scratch_folder.h"

namespace brenlo::test {
namespace {

// Programs converted, and stored as they are (brenlo -r), among them files
// that begin as a converted program does but cannot be one.
TEST(RoundTrip, FilesOfAnyNamesAndBytesWalkBackAsWritten) {
  scratch_folder dir;
  for (const bool unconverted : {false, true}) {
    std::mt19937 random(unconverted ? 20261217 : 20261216);
    for (int n = 0; n < (unconverted ? 100 : 200); ++n) {
      std::vector<unsigned char> seed(1 + random() % 3000);
      for (unsigned char& b : seed) b = static_cast<unsigned char>(random());
      EXPECT_EQ(round_trip(seed.data(), seed.size(), dir.path(), backslash_separates_folders,
                           unconverted),
                "")
          << "case " << n << (unconverted ? ", unconverted" : "");
    }
  }
}

}  // namespace
}  // namespace brenlo::test
