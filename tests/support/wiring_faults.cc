/*
 * Builds, from a chip's whole contents, the bytes the chip would read under each single wiring
 * fault, each paired with a JSON cause naming it, and matches a diagnosis's cause against an
 * expected one. Every fault is one pass of read_through, which maps each offset to the address the
 * faulty wiring reaches and each fetched byte to what the faulty data lines give. Address faults
 * change only the mapping, data faults only the byte, and data-address shorts let the offset
 * decide the byte.
 */
#include "support/wiring_faults.h"

#include <cstddef>

namespace brenlo::test {

using json = nlohmann::json;

std::vector<wiring_fault> every_wiring_fault(const bytes& lane, unsigned address_lines) {
  const auto bit = [](std::size_t v, unsigned n) { return (v >> n) & 1u; };
  // Clears bit n of v and puts to there, which must be 0 or 1: with_bit(0b1010, 0, 1) is 0b1011.
  const auto with_bit = [](std::size_t v, unsigned n, std::size_t to) {
    return (v & ~(std::size_t{1} << n)) | (to << n);
  };
  // The chip as a fault makes it read: from where, and what of the byte.
  const auto read_through = [&](const auto& at_of, const auto& byte_of) {
    // Offset k of the result is lane[at_of(k)] passed through byte_of, so at_of must give an
    // offset inside lane.
    bytes read(lane.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
      read[k] = static_cast<unsigned char>(byte_of(k, lane[at_of(k)]));
    }
    return read;
  };
  const auto same_place = [](std::size_t k) { return k; };
  const auto same_byte = [](std::size_t, unsigned char b) { return b; };
  std::vector<wiring_fault> faults;
  for (unsigned n = 0; n < address_lines; ++n) {
    for (const unsigned v : {0u, 1u}) {
      // Address line n stuck at v: with n = 0 and v = 1, offsets 0 and 1 both read lane[1].
      faults.push_back({read_through([&](std::size_t k) { return with_bit(k, n, v); }, same_byte),
                        {{"kind", "address-line"}, {"line", n}, {"stuck", v}}});
    }
  }
  for (unsigned d = 0; d < 8; ++d) {
    for (const unsigned v : {0u, 1u}) {
      faults.push_back(
          {read_through(same_place,
                        [&](std::size_t, unsigned char b) { return with_bit(b, d, v); }),
           {{"kind", "data-line"}, {"line", d}, {"stuck", v}}});
    }
  }
  // Each pair i < j is taken once, 78 pairs for 13 lines, and each gives one swap and two shorts.
  for (unsigned j = 1; j < address_lines; ++j) {
    for (unsigned i = 0; i < j; ++i) {
      faults.push_back(
          {read_through(
               [&](std::size_t k) { return with_bit(with_bit(k, i, bit(k, j)), j, bit(k, i)); },
               same_byte),
           {{"kind", "address-lines-swapped"}, {"lines", {i, j}}}});
      for (const unsigned tied : {0u, 1u}) {
        faults.push_back({read_through(
                              [&](std::size_t k) {
                                // Both lines carry the OR (tied 1) or the AND (tied 0) of their
                                // bits: for i = 0, j = 1 and k = 0b01, OR reads lane[0b11] and AND
                                // reads lane[0b00].
                                const std::size_t both =
                                    tied != 0 ? bit(k, i) | bit(k, j) : bit(k, i) & bit(k, j);
                                return with_bit(with_bit(k, i, both), j, both);
                              },
                              same_byte),
                          {{"kind", "address-lines-shorted"},
                           {"lines", {i, j}},
                           {"tied", tied != 0 ? "or" : "and"}}});
      }
    }
  }
  for (unsigned j = 1; j < 8; ++j) {
    for (unsigned i = 0; i < j; ++i) {
      faults.push_back({read_through(same_place,
                                     [&](std::size_t, unsigned char b) {
                                       return with_bit(with_bit(b, i, bit(b, j)), j, bit(b, i));
                                     }),
                        {{"kind", "data-lines-swapped"}, {"lines", {i, j}}}});
    }
  }
  for (unsigned d = 0; d < 8; ++d) {
    for (unsigned a = 0; a < address_lines; ++a) {
      for (const unsigned v : {0u, 1u}) {
        faults.push_back({read_through(same_place,
                                       [&](std::size_t k, unsigned char b) {
                                         // The data bit is forced only where address line a is at
                                         // v: d = 7, a = 0, v = 0 clears bit 7 at even offsets and
                                         // leaves odd ones.
                                         return bit(k, a) == v ? with_bit(b, d, v) : std::size_t{b};
                                       }),
                          {{"kind", "data-address-short"},
                           {"data_line", d},
                           {"address_line", a},
                           {"reads", v}}});
      }
    }
  }
  // 2A + 16 + 3A(A-1)/2 + 28 + 16A faults in this order: 512 for A = 13.
  return faults;
}

// Keys of cause beyond expected's are ignored, and values compare as JSON, so a pair of lines must
// stand in the same order.
bool names_fault(const json& cause, const json& expected) {
  if (!cause.is_object()) return false;
  for (const auto& [key, value] : expected.items()) {
    // contains is asked first because the const operator[] of nlohmann::json must not be given a
    // missing key.
    if (!cause.contains(key) || cause[key] != value) return false;
  }
  return true;
}

}  // namespace brenlo::test
