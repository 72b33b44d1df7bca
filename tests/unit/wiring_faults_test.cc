// Every single wiring fault of a 27C64's lines on the test pattern's upper
// chip, named by the diagnosis of the lanes alone: brenlo-info's run
// in-process, one case per fault, beside the pattern read back sound.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/scratch_folder.h"
#include "support/wiring_faults.h"

namespace brenlo::test {
namespace {

using json = nlohmann::json;

// The JSON document brenlo-info prints for these arguments, or null where
// it printed none.
json info_json(const scratch_folder& dir, std::vector<std::string> args, int* status) {
  args.insert(args.begin(), {"brenlo-info", "--json"});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  const std::string out_path = (dir / "out.json").string(), err_path = (dir / "err.txt").string();
  std::FILE* out = std::fopen(out_path.c_str(), "wb");
  std::FILE* err = std::fopen(err_path.c_str(), "wb");
  *status = info::info_main(static_cast<int>(argv.size()), argv.data(), out, err);
  std::fclose(out);
  std::fclose(err);
  const bytes printed = dir.read("out.json");
  return json::parse(printed.begin(), printed.end(), nullptr, false);
}

TEST(WiringFaults, EverySingleFaultOnThePatternIsNamed) {
  scratch_folder dir;
  const std::string folder = (dir / "pat").string();
  int status = -1;
  info_json(dir, {"--chip", "27C64", "--make-pattern", folder}, &status);
  ASSERT_EQ(status, 0);
  const std::string upper = folder + "/PATTERN.UPR", lower = folder + "/PATTERN.LWR";
  const bytes upper_lane = dir.read("pat/PATTERN.UPR");
  ASSERT_EQ(upper_lane.size(), 8192u);

  const json sound = info_json(dir, {upper, lower}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(sound["pattern"]["chip_size"], 8192);
  EXPECT_TRUE(sound["faults"].empty());

  const std::vector<wiring_fault> faults = every_wiring_fault(upper_lane, 13);
  EXPECT_EQ(faults.size(), 512u);
  const std::string read = dir.write("READ.UPR", bytes{}).string();
  std::size_t named = 0;
  for (const wiring_fault& f : faults) {
    dir.write("READ.UPR", f.read);
    const json answer = info_json(dir, {"--upper", read, "--lower", lower}, &status);
    const json cause = answer.is_object() ? answer["lanes"]["upper"]["cause"] : json();
    const bool same = names_fault(cause, f.cause);
    EXPECT_TRUE(same) << f.cause.dump() << " named " << cause.dump();
    EXPECT_EQ(status, 1) << f.cause.dump();
    named += same ? 1u : 0u;
  }
  EXPECT_EQ(named, faults.size());
}

}  // namespace
}  // namespace brenlo::test
