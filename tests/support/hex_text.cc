#include "support/hex_text.h"

#include <algorithm>
#include <cstdio>

namespace brenlo::test {

namespace {

std::string digits(const bytes& fields) {
  std::string text;
  char two[3];
  for (const unsigned char b : fields) {
    std::snprintf(two, sizeof two, "%02X", static_cast<unsigned>(b));
    text += two;
  }
  return text;
}

bool erased(const bytes& data, std::size_t from, std::size_t count) {
  return std::all_of(data.begin() + static_cast<std::ptrdiff_t>(from),
                     data.begin() + static_cast<std::ptrdiff_t>(from + count),
                     [](unsigned char b) { return b == 0xFF; });
}

}  // namespace

std::string intel_line(unsigned type, unsigned address, const bytes& data) {
  bytes fields{static_cast<unsigned char>(data.size()), static_cast<unsigned char>(address >> 8),
               static_cast<unsigned char>(address), static_cast<unsigned char>(type)};
  fields.insert(fields.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (const unsigned char b : fields) sum += b;
  fields.push_back(static_cast<unsigned char>(0x100 - (sum & 0xFF)));
  return ":" + digits(fields) + "\n";
}

std::string intel_end() { return intel_line(1, 0, {}); }

std::string srec_line(char type, std::uint64_t address, std::size_t address_bytes,
                      const bytes& data) {
  bytes fields{static_cast<unsigned char>(address_bytes + data.size() + 1)};
  for (std::size_t i = address_bytes; i-- > 0;) {
    fields.push_back(static_cast<unsigned char>(address >> (8 * i)));
  }
  fields.insert(fields.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (const unsigned char b : fields) sum += b;
  fields.push_back(static_cast<unsigned char>(~sum));
  return std::string("S") + type + digits(fields) + "\n";
}

std::string as_intel_hex(const bytes& data, std::uint32_t address, const text_layout& layout) {
  std::string text;
  std::uint32_t high = 0;
  bool high_said = false;
  for (std::size_t at = 0; at < data.size();) {
    const std::uint32_t here = address + static_cast<std::uint32_t>(at);
    // No line crosses a 64 KiB boundary.
    const std::size_t count =
        std::min({layout.line_bytes, data.size() - at, std::size_t{0x10000 - (here & 0xFFFF)}});
    if (!(layout.skip_erased && erased(data, at, count))) {
      if (!high_said || here >> 16 != high) {
        high = here >> 16;
        high_said = true;
        text += intel_line(
            4, 0, {static_cast<unsigned char>(high >> 8), static_cast<unsigned char>(high)});
      }
      text += intel_line(0, here & 0xFFFF,
                         bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                               data.begin() + static_cast<std::ptrdiff_t>(at + count)));
    }
    at += count;
  }
  if (layout.start) {
    const std::uint32_t s = *layout.start;
    text += intel_line(5, 0,
                       {static_cast<unsigned char>(s >> 24), static_cast<unsigned char>(s >> 16),
                        static_cast<unsigned char>(s >> 8), static_cast<unsigned char>(s)});
  }
  return text + intel_end();
}

std::string as_s_records(const bytes& data, std::uint32_t address, const text_layout& layout) {
  std::string text = srec_line('0', 0, 2, {'T', 'E', 'S', 'T'});
  std::uint64_t records = 0;
  for (std::size_t at = 0; at < data.size(); at += layout.line_bytes) {
    const std::size_t count = std::min(layout.line_bytes, data.size() - at);
    if (layout.skip_erased && erased(data, at, count)) continue;
    text += srec_line('3', address + at, 4,
                      bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                            data.begin() + static_cast<std::ptrdiff_t>(at + count)));
    ++records;
  }
  if (records <= 0xFFFF) text += srec_line('5', records, 2, {});
  return text + srec_line('7', layout.start.value_or(0), 4, {});
}

}  // namespace brenlo::test
