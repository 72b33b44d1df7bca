#include "diagnosis/chip_pins.h"

#include <cstddef>

namespace brenlo::info {

namespace {

// The JEDEC byte-wide pinouts, as the datasheets give them: the 28-pin one
// of Microchip's 27C256 (DS11001; the 27C512 has A15 on pin 1, where the
// smaller parts have VPP), the 32-pin one of Fairchild's NM27C040
// (DS010836), whose pin table gives the 27C010, 27C020 and 27C080 beside
// it (the 27C080 has A19 on pin 1). Address lines A0 upwards, then data
// lines D0-D7.
constexpr unsigned dip28_address[] = {10, 9, 8, 7, 6, 5, 4, 3, 25, 24, 21, 23, 2, 26, 27, 1};
constexpr unsigned dip28_data[] = {11, 12, 13, 15, 16, 17, 18, 19};
constexpr unsigned dip32_address[] = {12, 11, 10, 9,  8,  7, 6, 5,  27, 26,
                                      23, 25, 4,  28, 29, 3, 2, 30, 31, 1};
constexpr unsigned dip32_data[] = {13, 14, 15, 17, 18, 19, 20, 21};

// The address lines of a part: 2^lines bytes.
std::optional<unsigned> address_lines(std::uint64_t chip_bytes) {
  for (unsigned lines = 13; lines <= 20; ++lines) {
    if (chip_bytes == std::uint64_t{1} << lines) return lines;
  }
  return std::nullopt;
}

}  // namespace

unsigned cpu_line(chip_line kind, unsigned n, lane chip) {
  if (kind == chip_line::address) return n + 1;
  return chip == lane::upper ? n + 8 : n;
}

std::optional<unsigned> package_pin(std::uint64_t chip_bytes, chip_line kind, unsigned n) {
  const std::optional<unsigned> lines = address_lines(chip_bytes);
  if (!lines) return std::nullopt;
  const bool dip28 = *lines <= 16;  // up to the 27C512's 64 KiB
  if (kind == chip_line::data) {
    if (n >= 8) return std::nullopt;
    return dip28 ? dip28_data[n] : dip32_data[n];
  }
  if (n >= *lines) return std::nullopt;
  return dip28 ? dip28_address[n] : dip32_address[n];
}

probed_line probe_line(chip_line kind, unsigned n, lane chip, std::uint64_t chip_bytes) {
  return {kind, n, cpu_line(kind, n, chip), package_pin(chip_bytes, kind, n)};
}

}  // namespace brenlo::info
