#pragma once
// What the end-to-end cases of brenlo-info share: the tool run in the
// case's folder, images packed by the built brenlo, the JSON answer.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/tool_case.h"

namespace brenlo::test {

class info_case : public tool_case {
 protected:
  using json = nlohmann::json;

  tool_result info(const std::vector<std::string>& args) const {
    return run_info_tool(dir.path(), args);
  }

  // Packs the files with brenlo -v -s and more options; the final address
  // brenlo printed.
  std::string pack(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-v", "-s"});
    const tool_result r = brenlo(args);
    const std::size_t ok = r.out.rfind(" OK");
    const std::size_t line = r.out.rfind('\n', ok - 1);
    return r.out.substr(line + 1, ok - line - 1);
  }

  json info_json(std::vector<std::string> args) const {
    args.insert(args.begin(), "--json");
    const tool_result r = info(args);
    return json::parse(r.out);
  }

  static std::string hex(std::uint64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(v));
    return text;
  }

  // A small image of two plain files, with its lanes: ZKFILE.ABS, .UPR,
  // .LWR (BLANK.BIN, 300 zero bytes; VERSION.TXT).
  void pack_two_files() const {
    file("BLANK.BIN", bytes(300, 0));
    file("VERSION.TXT", "1.2.3\r\n");
    pack({"BLANK.BIN", "VERSION.TXT"});
  }

  // Appends bytes to a file of the case's folder.
  void append(const std::string& name, const bytes& more) const {
    bytes all = dir.read(name);
    all.insert(all.end(), more.begin(), more.end());
    dir.write(name, all);
  }
};

}  // namespace brenlo::test
