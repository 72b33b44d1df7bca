/*
 * Builds the --make-pattern test image in the record layout, tells whether two read-back lanes
 * hold it, and writes it out with its lanes. make_pattern_image is the one source of the pattern:
 * pattern_held builds it again for the lanes' size and compares through holds_pattern, and
 * write_pattern splits it into the two lanes it writes. The pattern depends only on the chip size,
 * so a chip read back is compared with exactly what was written for its size.
 */
#include "checks/test_pattern.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "brenlo/record_header.h"
#include "checks/chip_size.h"
#include "platform/whole_output.h"

namespace brenlo::info {

input_bytes make_pattern_image(std::uint64_t chip_bytes) {
  if (chip_bytes < pattern_chip_minimum) return {};
  const std::uint64_t total = 2 * chip_bytes;
  input_bytes image(static_cast<std::size_t>(total));
  // Records of at most the largest body, the last one ending at the end of
  // the chips; every body even, so that no pad byte is left unprogrammed.
  const std::uint64_t most = record_header_size + record_body_limit;
  // Enough records that none exceeds the largest header plus body: the total divided by that,
  // rounded up.
  const std::uint64_t records = (total + most - 1) / most;
  // Seeded from the chip size, so each size has its own sequence and pattern_held rebuilds the
  // same one.
  std::uint32_t state = 0x9E3779B9u ^ static_cast<std::uint32_t>(chip_bytes);
  std::uint64_t at = 0;
  for (std::uint64_t r = 0; r < records; ++r) {
    const std::uint64_t left = total - at;
    // Each record but the last takes an even share of what is left, capped at the largest; the
    // last takes the rest, which is even because the total and every earlier length are. Were the
    // largest 40 with a total of 100: three records of 32, 34 and 34.
    const std::uint64_t length =
        r + 1 == records ? left : std::min(most, left / (records - r) & ~std::uint64_t{1});
    const auto size = static_cast<std::uint32_t>(length - record_header_size);
    char name[record_name_size + 1] = {};
    std::snprintf(name, sizeof name, "PATTERN.%03u", static_cast<unsigned>(r));
    // The header's bytes are zeroed first, so those encode_record_header leaves unset read zero
    // rather than whatever the buffer held.
    std::memset(image.data() + at, 0, record_header_size);
    encode_record_header(image.data() + at, name, 0, size);
    // xorshift32: a fixed sequence, the same on every system.
    for (std::uint64_t k = at + record_header_size; k < at + length; ++k) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      // Each body byte is the top byte of the state after one step.
      image[static_cast<std::size_t>(k)] = static_cast<unsigned char>(state >> 24);
    }
    at += length;
  }
  return image;
}

bool holds_pattern(std::span<const unsigned char> pattern, std::span<const unsigned char> upper,
                   std::span<const unsigned char> lower) {
  if (pattern.empty()) return false;  // chips too small for one
  const std::span<const unsigned char> lanes[] = {upper, lower};
  for (unsigned p = 0; p < 2; ++p) {
    // The pattern's even bytes are the upper lane's and its odd bytes the lower's, so each lane
    // must be exactly half the pattern's length.
    const std::size_t length = pattern.size() / 2;
    if (lanes[p].size() != length) return false;
    std::size_t agree = 0;
    for (std::size_t k = 0; k < length; ++k) agree += lanes[p][k] == pattern[2 * k + p] ? 1u : 0u;
    // At least an eighth must agree: a lane of 8192 bytes needs 1024.
    if (8 * agree < length) return false;
  }
  return true;
}

std::optional<held_pattern> pattern_held(const image_inputs& inputs,
                                         std::optional<std::uint64_t> chip_size) {
  // Only two lanes given without an image are tested.
  if (inputs.image != nullptr || !inputs.both_chips()) return std::nullopt;
  const std::size_t upper = inputs.upper->bytes().size(), lower = inputs.lower->bytes().size();
  // Chips of a part: --chip, or lanes that are both the size of one.
  const std::uint64_t chip =
      chip_size.value_or(upper == lower && !part_of_size(upper).empty() ? upper : 0);
  // Both lanes must be exactly the chip size, or no pattern of that size can match them.
  if (chip == 0 || upper != chip || lower != chip) return std::nullopt;
  input_bytes pattern = make_pattern_image(chip);
  if (!holds_pattern(pattern, inputs.upper->bytes(), inputs.lower->bytes())) return std::nullopt;
  return held_pattern{std::move(pattern), chip};
}

std::optional<trouble> write_pattern(const std::string& folder, std::uint64_t chip_bytes,
                                     std::vector<written_file>& written) {
  const input_bytes image = make_pattern_image(chip_bytes);
  std::vector<unsigned char> lanes[2];
  for (unsigned p = 0; p < 2; ++p) lanes[p].resize(static_cast<std::size_t>(chip_bytes));
  split_lanes(image.data(), static_cast<std::size_t>(chip_bytes), lanes[0].data(), lanes[1].data());
  std::error_code made;
  // A folder that cannot be made is not reported here; the open below fails instead and names the
  // file.
  std::filesystem::create_directories(folder, made);
  const std::filesystem::path in(folder);
  const std::string paths[] = {(in / "PATTERN.ABS").string(),
                               (in / (std::string("PATTERN.") + upper_lane_extension)).string(),
                               (in / (std::string("PATTERN.") + lower_lane_extension)).string()};
  const std::span<const unsigned char> contents[] = {image, lanes[0], lanes[1]};
  // All three written whole before any is put in place.
  whole_output files[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const bool whole = files[i].open(paths[i], false) &&
                       files[i].write(contents[i].data(), contents[i].size()) && files[i].finish();
    // A failure here returns before any commit, so no file of the three is put in place.
    if (!whole) return trouble(trouble_kind::cannot_write, paths[i], files[i].reason());
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (!files[i].commit()) return trouble(trouble_kind::cannot_write, paths[i], files[i].reason());
    // Files committed before a failing commit stay in place, and are listed in written.
    written.push_back({paths[i], contents[i].size()});
  }
  return std::nullopt;
}

}  // namespace brenlo::info
