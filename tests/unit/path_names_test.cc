/*
 * Checks the path helpers on DOS and Unix style paths, where a backslash, a slash or a drive colon
 * each ends the directory part.
 */
#include "brenlo/path_names.h"

#include <gtest/gtest.h>

#include <string>

namespace brenlo {
namespace {

struct path_case {
  const char* path;
  const char* expected;
};

TEST(PathNames, BaseName) {
  // base_name is empty for a path ending in a separator and for a last component of exactly . or
  // .., while other dotted names such as .cfg or ... are kept.
  const path_case cases[] = {
      {"C:\\work\\prog.apl", "prog.apl"},
      {"src/a.bin", "a.bin"},
      {"A:TOOL.APL", "TOOL.APL"},
      {"dir\\", ""},
      {"dir/", ""},
      {".", ""},
      {"..", ""},
      {"dir\\..", ""},
      {"dir/.", ""},
      {"dir\\.cfg", ".cfg"},
      {"dir/...", "..."},
      {"", ""},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    const char* base = base_name(c.path);
    EXPECT_STREQ(base, c.expected) << c.path;
    // A position inside the path itself, not a copy.
    EXPECT_GE(base, c.path);
    EXPECT_LE(base, c.path + std::char_traits<char>::length(c.path));
  }
}

TEST(PathNames, LastComponentKeepsDots) {
  EXPECT_STREQ(last_component("dir/.."), "..");
  EXPECT_STREQ(last_component("a:b\\c/d"), "d");
  EXPECT_STREQ(last_component("dir/"), "");
}

// The extension is everything behind the first dot of the last component. So a.b.c gives b.c, a
// dot in a directory is ignored, and a trailing dot gives an empty extension.
TEST(PathNames, NameExtension) {
  const path_case cases[] = {
      {"dir\\a.b.c", "b.c"}, {"readme", ""},      {"old.d\\readme", ""},
      {".cfg", "cfg"},       {"PROG.APL", "APL"}, {"x/PROG.X.APL", "X.APL"},
      {"APL", ""},           {"prog.", ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(name_extension(c.path), c.expected) << c.path;
}

// Names of different lengths never match, and bytes outside A-Z and a-z, including the high bytes
// 0xC4 and 0xE4, are compared as they are.
TEST(PathNames, EqualIgnoringCaseFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(equal_ignoring_case("APL", "apl"));
  EXPECT_TRUE(equal_ignoring_case("Apl", "aPL"));
  EXPECT_FALSE(equal_ignoring_case("APL", "APLX"));
  EXPECT_FALSE(equal_ignoring_case("AP", "APL"));
  EXPECT_FALSE(equal_ignoring_case("A[L", "A{L"));  // not letters: no folding
  EXPECT_FALSE(equal_ignoring_case("\xC4PL", "\xE4PL"));
}

}  // namespace
}  // namespace brenlo
