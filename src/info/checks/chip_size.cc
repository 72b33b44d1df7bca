#include "checks/chip_size.h"

#include <cctype>

#include "checks/check_messages.h"
#include "walk/fill_in.h"

namespace brenlo::info {

namespace {

constexpr std::uint64_t kib = 1024;

// 27C parts by their number: bits of memory in the usual naming (64 and
// 128 to 512 in Kbit, 010 to 080 in Mbit, 1001 to 8001 the same as 010 to 080).
struct part {
  const char* number;
  std::uint64_t bytes;
};
constexpr part parts[] = {
    {"64", 8 * kib},     {"128", 16 * kib},   {"256", 32 * kib},   {"512", 64 * kib},
    {"010", 128 * kib},  {"1001", 128 * kib}, {"020", 256 * kib},  {"2001", 256 * kib},
    {"040", 512 * kib},  {"4001", 512 * kib}, {"080", 1024 * kib}, {"8001", 1024 * kib},
    {"160", 2048 * kib},
};

}  // namespace

std::optional<std::uint64_t> read_chip_size(const std::string& text) {
  std::string upper;
  for (const char c : text) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.rfind("27C", 0) == 0) {
    for (const part& p : parts) {
      if (upper.substr(3) == p.number) return p.bytes;
    }
    return std::nullopt;
  }
  std::uint64_t value = 0;
  std::size_t at = 0;
  for (; at < upper.size() && std::isdigit(static_cast<unsigned char>(upper[at])) != 0; ++at) {
    if (value > (std::uint64_t{1} << 40)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(upper[at] - '0');
  }
  if (at == 0) return std::nullopt;
  const std::string unit = upper.substr(at);
  if (unit == "K") {
    value *= kib;
  } else if (unit == "M") {
    value *= kib * kib;
  } else if (!unit.empty()) {
    return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return value;
}

}  // namespace brenlo::info

namespace brenlo::info {

chip_fit check_chip(std::uint64_t size, std::uint64_t image_bytes,
                    const std::vector<const input_file*>& lanes, fault_sink& faults) {
  chip_fit fit;
  fit.size = size;
  fit.used = lane_bytes_of(image_bytes);
  if (fit.used > size) {
    fit.too_many = fit.used - size;
    faults.fault(2 * size, fill_in(info_msg::chip_too_small, number(fit.used), number(size)));
  } else {
    fit.free = size - fit.used;
  }
  for (const input_file* lane : lanes) {
    const std::uint64_t bytes = lane->sums().bytes;
    if (bytes > size) {
      faults.fault(2 * size, fill_in(info_msg::lane_longer_than_chip, lane->path().c_str(),
                                     number(bytes), number(size)));
    }
  }
  return fit;
}

}  // namespace brenlo::info
