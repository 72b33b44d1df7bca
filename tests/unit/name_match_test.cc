/*
 * Checks name_matches, where a pattern must cover the whole name, * takes any run of characters
 * including none, ? takes exactly one, and only ASCII letters fold case. It also checks
 * compare_names, which orders names with case folded first.
 */
#include "names/name_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace brenlo {
namespace {

TEST(NameMatch, Patterns) {
  struct match_case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // The five-star pattern against 33 letters that hold no b expects only false.
  const match_case cases[] = {
      {"*", "a.bin", true},
      {"*", ".", true},
      {"*.APL", "prog.apl", true},
      {"*.apl", "PROG.APL", true},
      {"*.BIN", "data.bin2", false},
      {"*.bin", ".bin", true},
      {"?.bin", "a.bin", true},
      {"?.bin", "ab.bin", false},
      {"?.bin", ".bin", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},
      {"a*", "a", true},
      {"**x", "x", true},
      {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"prog.apl", "PROG.APL", true},
      {"prog", "prog.apl", false},
      {"[", "[", true},
      {"[", "{", false},  // only letters fold
      {"", "", true},
      {"", "a", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_matches(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

TEST(NameMatch, OrderFoldsLettersThenBreaksTiesByBytes) {
  std::vector<std::string> names{"b.bin", "_x", "A.bin", "a.bin", "B.BIN", "..", ".", "Z", "a"};
  std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    return compare_names(x.c_str(), y.c_str()) < 0;
  });
  // Folded, "_" (0x5F) sorts behind the letters, as NTFS orders it.
  const std::vector<std::string> expected{".",     "..",    "a", "A.bin", "a.bin",
                                          "B.BIN", "b.bin", "Z", "_x"};
  // Ties go by raw bytes, so "A.bin" (0x41) comes before "a.bin" (0x61). A prefix comes first, so
  // "." sorts before ".." and "a" before "A.bin".
  EXPECT_EQ(names, expected);
  EXPECT_EQ(compare_names("same", "same"), 0);
}

}  // namespace
}  // namespace brenlo
