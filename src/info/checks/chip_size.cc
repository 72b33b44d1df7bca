#include "checks/chip_size.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "diagnosis/image_lanes.h"
#include "walk/byte_sums.h"
#include "walk/erased.h"

namespace brenlo::info {

namespace {

constexpr std::uint64_t kib = 1024;

// 27C parts by their number: bits of memory in the usual naming (64 and
// 128 to 512 in Kbit, 010 to 080 in Mbit, 1001 to 8001 the same as 010 to
// 080); every one a UV EPROM (the plastic ones, programmed once, are the
// same die without the window).
struct part {
  const char* number;
  std::uint64_t bytes;
  part_kind kind = part_kind::uv_eprom;
};
constexpr part parts[] = {
    {"64", 8 * kib},     {"128", 16 * kib},   {"256", 32 * kib},   {"512", 64 * kib},
    {"010", 128 * kib},  {"1001", 128 * kib}, {"020", 256 * kib},  {"2001", 256 * kib},
    {"040", 512 * kib},  {"4001", 512 * kib}, {"080", 1024 * kib}, {"8001", 1024 * kib},
    {"160", 2048 * kib},
};

// The part a word names, in any case; null for any other word.
const part* part_named(const std::string& text) {
  std::string upper;
  for (const char c : text) upper += static_cast<char>(fold_letter(static_cast<unsigned char>(c)));
  if (upper.rfind("27C", 0) != 0) return nullptr;
  for (const part& p : parts) {
    if (upper.substr(3) == p.number) return &p;
  }
  return nullptr;
}

}  // namespace

std::vector<std::uint64_t> part_sizes() {
  std::vector<std::uint64_t> sizes;
  for (const part& p : parts) sizes.push_back(p.bytes);
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

std::optional<part_kind> kind_of_part(const std::string& text) {
  if (const part* p = part_named(text)) return p->kind;
  return std::nullopt;
}

std::string part_of_size(std::uint64_t bytes) {
  for (const part& p : parts) {
    if (p.bytes == bytes) return std::string("27C") + p.number;
  }
  return {};
}

std::optional<std::uint64_t> read_chip_size(const std::string& text) {
  if (const part* p = part_named(text)) return p->bytes;
  std::string upper;
  for (const char c : text) upper += static_cast<char>(fold_letter(static_cast<unsigned char>(c)));
  if (upper.rfind("27C", 0) == 0) return std::nullopt;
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
                    const std::vector<lane_file_size>& lanes, findings& found) {
  chip_fit fit;
  fit.size = size;
  fit.used = lane_bytes_of(image_bytes);
  if (fit.used > size) {
    fit.too_many = fit.used - size;
    found.fault(2 * size, finding_code::chip_too_small, behind_records,
                found.numbers({fit.used, size}));
  } else {
    fit.free = size - fit.used;
  }
  for (const lane_file_size& lane : lanes) {
    if (lane.bytes > size) {
      found.fault(2 * size, finding_code::lane_longer_than_chip, behind_records,
                  found.numbers({found.text(lane.path), lane.bytes, size}));
    }
  }
  return fit;
}

namespace {

// The CRC-32 of crc's bytes followed by count FF bytes, by doubling: an
// erased chip of any size costs a few dozen steps, not a pass over it.
std::uint32_t append_erased(std::uint32_t crc, std::uint64_t count) {
  constexpr unsigned top = 30;  // pieces of at most 2^30 bytes fit zlib's lengths
  uLong piece[top + 1];
  const unsigned char ff = erased_byte;
  piece[0] = ::crc32(::crc32(0L, Z_NULL, 0), &ff, 1);
  for (unsigned k = 1; k <= top; ++k) {
    piece[k] = ::crc32_combine(piece[k - 1], piece[k - 1], static_cast<z_off_t>(1L << (k - 1)));
  }
  uLong all = crc;
  for (; count >= (std::uint64_t{1} << top); count -= std::uint64_t{1} << top) {
    all = ::crc32_combine(all, piece[top], static_cast<z_off_t>(1L << top));
  }
  for (unsigned k = top; k-- > 0;) {
    if ((count >> k & 1) != 0) all = ::crc32_combine(all, piece[k], static_cast<z_off_t>(1L << k));
  }
  return static_cast<std::uint32_t>(all);
}

}  // namespace

chip_sums sum_chip(std::span<const unsigned char> lane, std::uint64_t size) {
  const std::span<const unsigned char> burned =
      lane.first(static_cast<std::size_t>(std::min<std::uint64_t>(lane.size(), size)));
  chip_sums s;
  s.sum32 = byte_sum(burned);
  s.crc32 = crc32_of(burned);
  const std::uint64_t erased = size - burned.size();
  s.sum32 += static_cast<std::uint32_t>(erased * erased_byte);
  s.sum16 = static_cast<std::uint16_t>(s.sum32);
  s.crc32 = append_erased(s.crc32, erased);
  return s;
}

void sum_chips(std::span<const unsigned char> image, std::uint64_t size, chip_sums (&sums)[2]) {
  lane_bytes lanes[2];
  split_image_lanes(image, lanes);
  for (unsigned lane = 0; lane < 2; ++lane) sums[lane] = sum_chip(lanes[lane], size);
}

std::optional<chip_fit> check_chip_size(std::uint64_t size, const made_image& walked,
                                        const image_inputs& inputs, findings& found) {
  std::vector<lane_file_size> lane_files;
  for (const lane which : {lane::upper, lane::lower}) {
    if (const input_file* chip = inputs.chip(which)) {
      lane_files.push_back({chip->path(), chip->bytes().size()});
    }
  }
  chip_fit fit = check_chip(size, walked.totals().image_bytes, lane_files, found);
  std::optional<chip_fit> fitted;
  // One chip alone makes no image to fit the chips or to sum: only its
  // size is checked.
  if (walked.made) {
    sum_chips(walked.bytes, size, fit.sums);
    fitted = fit;
  }
  const std::uint64_t both = 2 * size;
  // A file's size is checked above; a stream was cut at one byte more.
  if (inputs.image != nullptr && inputs.image->stream() && inputs.image->bytes().size() > both) {
    found.fault(both, finding_code::image_larger_than_chips, behind_records,
                found.numbers({found.text(inputs.image->path()), both}));
  }
  return fitted;
}

}  // namespace brenlo::info
