#include "input/expand.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "platform/file_kind.h"
#include "support/scratch_folder.h"

namespace brenlo {
namespace {

class Expand : public testing::Test {
 protected:
  // The action: records each path; the call numbered stop_at_call ends the
  // expansion (0: none does).
  static bool record_path(void* context, const char* path) {
    auto& self = *static_cast<Expand*>(context);
    self.handed_on.emplace_back(path);
    return static_cast<int>(self.handed_on.size()) != self.stop_at_call;
  }

  // Expands the argument; returns what was printed.
  std::string expand(const std::string& argument, bool* result = nullptr) {
    testing::internal::CaptureStdout();
    const bool r = expander.expand(argument.c_str(), record_path, this);
    if (result != nullptr) *result = r;
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }

  std::string in(const std::string& name) const { return (folder / name).string(); }

  argument_expander expander;
  test::scratch_folder folder;
  std::vector<std::string> handed_on;
  int stop_at_call = 0;
};

TEST_F(Expand, ExactNameIsHandedOnOnceAsTyped) {
  try {
    folder.write("a*b.bin", "x");
  } catch (const std::exception&) {
    GTEST_SKIP() << "this file system has no names with *";
  }
  folder.write("aXb.bin", "y");
  EXPECT_EQ(expand(in("a*b.bin")), "");
  EXPECT_EQ(handed_on, std::vector<std::string>{in("a*b.bin")});
}

TEST_F(Expand, NameIsSpelledAsStoredWhenCaseDiffers) {
  folder.write("prog.apl", "x");
  expand(in("PROG.APL"));
  EXPECT_EQ(handed_on, std::vector<std::string>{in("prog.apl")});
}

TEST_F(Expand, WildcardsGiveSortedMatchesWithDotEntries) {
  for (const char* name : {"b.bin", "A.BIN", "c.txt", "_.bin", "C.Bin"}) folder.write(name, "x");
  folder.make_folder("sub.bin");
  expand(in("*.bin"));
  EXPECT_EQ(handed_on, (std::vector<std::string>{in("A.BIN"), in("b.bin"), in("C.Bin"),
                                                 in("sub.bin"), in("_.bin")}));

  handed_on.clear();
  expand(in("sub.bin/*"));
  // Each name takes the place of the argument's last component, so the
  // names behind "." and ".." stay in the folder.
  EXPECT_EQ(handed_on, (std::vector<std::string>{in("sub.bin/."), in("sub.bin/..")}));
}

TEST_F(Expand, PatternMatchingNothingCallsNothing) {
  bool result = false;
  EXPECT_EQ(expand(in("*.none"), &result), "");
  EXPECT_TRUE(result);
  EXPECT_TRUE(handed_on.empty());
  EXPECT_EQ(expand(in("missing/*"), &result), "");
  EXPECT_TRUE(handed_on.empty());
}

TEST_F(Expand, PlainNameMatchingNothingIsHandedOnToBeReported) {
  expand(in("missing.bin"));
  expand(in("gone/"));
  EXPECT_EQ(handed_on, (std::vector<std::string>{in("missing.bin"), in("gone/")}));
}

TEST_F(Expand, ActionEndingTheExpansionStopsTheArgument) {
  for (const char* name : {"f1", "f2", "f3", "f4"}) folder.write(name, "x");
  stop_at_call = 2;
  bool result = true;
  expand(in("f?"), &result);
  EXPECT_FALSE(result);
  EXPECT_EQ(handed_on, (std::vector<std::string>{in("f1"), in("f2")}));
}

TEST_F(Expand, FullNameListEndsTheCollectionAloud) {
  // "." and ".." take 5 bytes; 13-character names 14 bytes each.
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "file%05d.bin", i);
    folder.write(name, "x");
  }
  const std::string pattern = in("*");
  EXPECT_EQ(expand(pattern), "Zu viele Dateien: " + pattern + "\n");
  ASSERT_EQ(handed_on.size(), 2u + 285u);
  EXPECT_EQ(handed_on.back(), in("file00284.bin"));
}

TEST_F(Expand, OverlongArgumentIsRefusedByName) {
  const std::string too_long(4096, 'x');
  EXPECT_EQ(expand(too_long), "Pfad " + too_long + " zu lang\n");
  EXPECT_TRUE(handed_on.empty());
}

TEST_F(Expand, PathGrowingPastTheWorkingPathIsRefusedByName) {
  // A folder spelled so long that only "." still fits behind it.
  folder.write("abc", "x");
  std::string prefix = folder.path().string() + "/";
  while (prefix.size() < 4094) prefix += "./";
  prefix.resize(4094);
  if (prefix.back() != '/') prefix.back() = '/';
  const bool reachable = !search_folder((prefix + "abc").c_str()).entries.empty();
  if (!reachable) GTEST_SKIP() << "this platform's search takes no paths of 4,094 bytes";
  const std::string output = expand(prefix + "*");
  EXPECT_EQ(output, "Pfad " + prefix + ".. zu lang\nPfad " + prefix + "abc zu lang\n");
  EXPECT_EQ(handed_on, std::vector<std::string>{prefix + "."});
}

// A look at the arguments ahead of the run hands on what the run will,
// and leaves saying and counting the refusals to the run.
TEST_F(Expand, UnsaidRefusalsAreNeitherPrintedNorCounted) {
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "file%05d.bin", i);
    folder.write(name, "x");
  }
  const std::string arguments[] = {in("*"), "", std::string(4096, 'x'), in("none/*")};
  for (const std::string& argument : arguments) {
    handed_on.clear();
    expand(argument);
    const std::vector<std::string> said = handed_on;
    handed_on.clear();
    argument_expander look_ahead(argument_expander::refusals::unsaid);
    testing::internal::CaptureStdout();
    look_ahead.expand(argument.c_str(), record_path, this);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << argument.substr(0, 40);
    EXPECT_EQ(look_ahead.refused(), 0u) << argument.substr(0, 40);
    EXPECT_EQ(handed_on, said) << argument.substr(0, 40);
  }
  EXPECT_EQ(expander.refused(), 3u);
}

// The open file is asked what it is, not the path before it: what is put
// in a file's place after a look is not read, and a FIFO is not waited on.
TEST(OpenRegularFile, OpensFilesOnlyAndNeverWaits) {
  test::scratch_folder folder;
  folder.write("a.bin", std::string("\x01\x02"));
  folder.make_folder("sub");
  path_kind kind = path_kind::file;
  std::FILE* file = open_regular_file((folder / "a.bin").string().c_str(), kind);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(kind, path_kind::file);
  EXPECT_EQ(std::fgetc(file), 1);
  std::fclose(file);
  EXPECT_EQ(open_regular_file((folder / "sub").string().c_str(), kind), nullptr);
  EXPECT_EQ(kind, path_kind::folder);
  EXPECT_EQ(open_regular_file((folder / "none").string().c_str(), kind), nullptr);
  EXPECT_EQ(kind, path_kind::missing);
#ifndef _WIN32
  const std::string fifo = (folder / "f.bin").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(open_regular_file(fifo.c_str(), kind), nullptr);  // no writer: it would block
  EXPECT_EQ(kind, path_kind::other);
  EXPECT_EQ(open_regular_file("/dev/zero", kind), nullptr);
  EXPECT_EQ(kind, path_kind::other);
#endif
}

}  // namespace
}  // namespace brenlo
