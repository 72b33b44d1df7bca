// --diff's comparison below its printers: every byte that differs between
// two images is told, in the record it lies in or as a fault.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "brenlo/record_header.h"
#include "diff/release_diff.h"
#include "support/scratch_folder.h"
#include "support/tool_case.h"

namespace brenlo::info {
namespace {

using test::bytes;
using test::concat;
using test::known_time;
using test::record;
using test::to_bytes;

// Each byte of an image of plain records (a name with bytes behind its NUL,
// a time of none, an odd body and its pad byte, an empty body) changed in
// turn: the images differ, and where neither has a fault the record the
// byte lies in is listed as changed (or added, where its name is another)
// from that byte or before it, the other records unchanged.
TEST(ReleaseDiff, EveryChangedByteIsInARecordListed) {
  const bytes image =
      concat({record(std::string("LONGNAME.TXT\0KEPT", 17), known_time, to_bytes("body")),
              record("B.BIN", static_cast<std::int32_t>(0xFFFFFFFF), to_bytes("odd"), 0x5A),
              record("EMPTY", known_time, {}), record("D.TXT", known_time, to_bytes("tail"))});
  test::scratch_folder dir;
  const std::string old_path = dir.write("OLD.ABS", image).string();
  std::size_t compared = 0;
  for (std::size_t at = 0; at < image.size(); ++at) {
    for (const unsigned flip : {0x01u, 0x20u}) {
      bytes changed = image;
      changed[at] = static_cast<unsigned char>(changed[at] ^ flip);
      const std::string new_path = dir.write("NEW.ABS", changed).string();
      release_diff diff;
      ASSERT_FALSE(diff_images({old_path, "", ""}, {new_path, "", ""}, std::nullopt, diff));
      EXPECT_FALSE(diff.same_bytes) << at;
      if (diff.any_fault()) continue;
      ++compared;
      std::vector<record_diff> records;
      compare_records(diff, [&records](const record_diff& d) { records.push_back(d); });
      std::size_t holding = 0;
      for (const record_diff& d : records) {
        const bool holds = d.new_side && d.new_side->offset <= at &&
                           at < d.new_side->offset + brenlo::record_length(d.new_side->size);
        if (!holds) {
          // The rest as it was; a record renamed is the old one removed.
          EXPECT_TRUE((d.change == record_change::unchanged && !d.moved) ||
                      d.change == record_change::removed)
              << at << " " << d.name;
          continue;
        }
        ++holding;
        EXPECT_NE(d.change, record_change::unchanged) << at;
        EXPECT_NE(d.change, record_change::removed) << at;
        ASSERT_TRUE(d.first) << at;
        EXPECT_LE(*d.first, at) << at;
        EXPECT_GE(d.differing_bytes, 1u) << at;
      }
      EXPECT_EQ(holding, 1u) << at;
    }
  }
  // Most changes leave both walks sound (those of a tag or a size do not).
  EXPECT_GT(compared, image.size());
}

}  // namespace
}  // namespace brenlo::info
