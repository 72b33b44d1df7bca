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

// What a lane read back should say of itself, counted the plain way, byte
// by byte, against the image's lane of the same parity.
inline nlohmann::json expected_lane(const bytes& image, const nlohmann::json& records,
                                    const bytes& read, unsigned parity, const std::string& file) {
  const std::size_t extent = image.size();
  std::uint64_t differing = 0, cleared = 0, set = 0, behind = 0;
  using json = nlohmann::json;
  json first = nullptr, last = nullptr, first_behind = nullptr;
  std::vector<std::uint64_t> hits(records.size(), 0);
  for (std::size_t k = 0; k < read.size(); ++k) {
    const std::uint64_t at = 2 * k + parity;
    if (at >= extent) {
      if (read[k] != 0xFF && behind++ == 0) first_behind = at;
      continue;
    }
    const unsigned p = image[at], r = read[k];
    if (p == r) continue;
    ++differing;
    if (first.is_null()) first = at;
    last = at;
    for (unsigned bit = 0; bit < 8; ++bit) {
      cleared += ((p >> bit) & 1) != 0 && ((r >> bit) & 1) == 0;
      set += ((p >> bit) & 1) == 0 && ((r >> bit) & 1) != 0;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::uint64_t offset = records[i]["offset"];
      const std::uint64_t size = records[i]["size"];
      if (at >= offset && at < offset + 32 + size + (size & 1)) ++hits[i];
    }
  }
  // What the file lacks of the extent differs, whatever it would read.
  std::uint64_t missing = 0;
  for (std::uint64_t at = 2 * read.size() + parity; at < extent; at += 2) {
    ++missing;
    ++differing;
    if (first.is_null()) first = at;
    last = at;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const std::uint64_t offset = records[i]["offset"];
      const std::uint64_t size = records[i]["size"];
      if (at >= offset && at < offset + 32 + size + (size & 1)) ++hits[i];
    }
  }
  json hit = json::array();
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (hits[i] > 0) {
      hit.push_back(
          {{"name", records[i]["name"]}, {"offset", records[i]["offset"]}, {"bytes", hits[i]}});
    }
  }
  return {{"file", file},
          {"differing_bytes", differing},
          {"missing_bytes", missing},
          {"first", first},
          {"last", last},
          {"bits_cleared", cleared},
          {"bits_set", set},
          {"records", hit},
          {"records_more", 0},
          {"not_erased_behind", behind},
          {"first_behind", first_behind}};
}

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

  // The image ZKFILE.ABS with the chips read as UP.BIN and LOW.BIN: each
  // lane's report as expected_lane counts it, with the cause given, and a
  // fault said.
  void expect_diagnosis(const bytes& image, const json& records, const bytes& upper,
                        const bytes& lower, const json& upper_cause, const json& lower_cause,
                        const std::string& what) const {
    dir.write("UP.BIN", upper);
    dir.write("LOW.BIN", lower);
    const json j = info_json({"ZKFILE.ABS", "--upper", "UP.BIN", "--lower", "LOW.BIN"});
    json want_upper = expected_lane(image, records, upper, 0, "UP.BIN");
    json want_lower = expected_lane(image, records, lower, 1, "LOW.BIN");
    want_upper["cause"] = upper_cause;
    want_lower["cause"] = lower_cause;
    EXPECT_EQ(j["lanes"]["upper"], want_upper) << what;
    EXPECT_EQ(j["lanes"]["lower"], want_lower) << what;
    EXPECT_FALSE(j["faults"].empty()) << what;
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
