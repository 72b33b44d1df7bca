#include "where/sym_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "brenlo/sym_format.h"
#include "platform/dir_search.h"
#include "walk/input_file.h"
#include "where/where_messages.h"

namespace brenlo::info {

namespace {

// Reads more of the file into bytes behind the used ones, at most up to
// limit bytes in all; the count read, 0 at the end; failed set after a
// read error.
std::size_t read_more(std::FILE* file, char* bytes, std::size_t& used, std::size_t limit,
                      bool& failed, std::size_t at_most = read_block_size) {
  const std::size_t want = std::min(at_most, limit - used);
  if (want == 0) return 0;
  const std::size_t n = std::fread(bytes + used, 1, want, file);
  used += n;
  if (n < want && std::ferror(file) != 0) failed = true;
  return n;
}

const char* sym_trouble_text(sym_trouble trouble) {
  switch (trouble) {
    case sym_trouble::line_end:
      return info_msg::listing_line_end;
    case sym_trouble::section:
      return info_msg::listing_section;
    default:
      return info_msg::listing_not_a_line;
  }
}

// Where the title of bytes differs from a listing's, if it does.
std::optional<sym_file_trouble> title_trouble(const char* bytes, std::size_t size) {
  switch (sym_title_trouble_line(bytes, size)) {
    case 1:
      return sym_file_trouble{1, info_msg::listing_no_title};
    case 2:
      return sym_file_trouble{2, info_msg::listing_not_a_line};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<sym_file_trouble> parse_sym_bytes(const char* bytes, std::size_t size,
                                                symbol_table& table) {
  std::vector<symbol>& all = table.all;
  std::fill(std::begin(table.starts), std::end(table.starts), 0);
  if (auto trouble = title_trouble(bytes, size)) {
    all.clear();
    return trouble;
  }
  // An entry line takes at least 38 bytes.
  const char* at = bytes + sym_title_size;
  const char* const end = bytes + size;
  unsigned long line_number = sym_title_lines + 1;
  // The symbols are read straight into the table's room: the common lines
  // in one sweep, each other line on its own. A table read again
  // (sym_finder) is written over where it held symbols, not cleared first:
  // every symbol read is written whole.
  if (all.size() < size / (sym_line_length + 2)) all.resize(size / (sym_line_length + 2));
  std::size_t count = 0;
  while (at < end) {
    const auto left = static_cast<std::size_t>(end - at);
    const std::size_t plain =
        parse_plain_sym_entries(at, left, all.data() + count, all.size() - count);
    count += plain;
    at += plain * (sym_line_length + 2);
    line_number += plain;
    if (at >= end) break;
    std::size_t length = 0;
    unsigned lines = 0;
    if (count == all.size()) all.resize(count + 1);
    const sym_trouble trouble =
        parse_sym_entry(at, static_cast<std::size_t>(end - at), all[count], length, lines);
    if (trouble != sym_trouble::none) {
      all.resize(count);
      return sym_file_trouble{line_number, sym_trouble_text(trouble)};
    }
    ++count;
    at += length;
    line_number += lines;
  }
  all.resize(count);
  return std::nullopt;
}

const symbol* symbol_table::at_or_below(std::span<const symbol> section, std::uint32_t value) {
  auto it = std::upper_bound(section.begin(), section.end(), value,
                             [](std::uint32_t v, const symbol& s) { return v < s.value; });
  if (it == section.begin()) return nullptr;
  return &*(it - 1);
}

std::optional<sym_file_trouble> read_sym_file(const std::string& path, symbol_table& table,
                                              sym_read_buffer& buffer) {
  // Only a file is read: a FIFO could keep the run waiting for ever.
  path_kind kind = path_kind::missing;
  errno = 0;
  std::FILE* file = open_regular_file(path.c_str(), kind);
  switch (kind) {
    case path_kind::missing:
      return sym_file_trouble{0, std::strerror(errno), errno == ENOENT};
    case path_kind::folder:
      return sym_file_trouble{0, std::strerror(ENOENT), true};
    case path_kind::other:
      return sym_file_trouble{0, info_msg::listing_not_a_file};
    case path_kind::file:
      break;
  }
  // Read straight into the buffer: stdio's own would cost a copy, and a
  // system call or two more a listing, of a hundred listings.
  std::setvbuf(file, nullptr, _IONBF, 0);
  std::size_t used = 0;
  // In one read as far as the longest listing goes (sym_file_max, less
  // than a MiB): every system call counts when a hundred listings are
  // read. Then the title: a file that is not a listing is refused there,
  // and read no further.
  bool failed = false;
  constexpr std::size_t limit = sym_read_buffer::size();
  char* const bytes = buffer.data();
  while (used < sym_title_size && read_more(file, bytes, used, limit, failed, limit) > 0) {
  }
  std::optional<sym_file_trouble> trouble;
  if (!failed) trouble = title_trouble(bytes, used);
  while (!failed && !trouble && std::feof(file) == 0 &&
         read_more(file, bytes, used, limit, failed, limit) > 0) {
  }
  if (!failed && !trouble && used == limit) {
    unsigned char more = 0;
    if (std::fread(&more, 1, 1, file) == 1)
      trouble = sym_file_trouble{1, info_msg::listing_too_long};
  }
  const int error = errno;
  failed = failed || std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return sym_file_trouble{0, std::strerror(error)};
  if (trouble) return trouble;
  if (const auto bad = parse_sym_bytes(bytes, used, table)) return bad;
  // By section, then value, as brenlo sorts them; symbols of equal value
  // keep the listing's order. Where each section begins: counted in the
  // same pass that finds them sorted.
  std::size_t in_section[8] = {};
  bool sorted = true;
  std::uint64_t last = 0;
  for (const symbol& s : table.all) {
    const std::uint64_t order = sym_order(s.type, s.value);
    sorted = sorted && order >= last;
    last = order;
    ++in_section[(s.type & section_mask) >> 8];
  }
  if (!sorted) {
    std::stable_sort(table.all.begin(), table.all.end(), [](const symbol& a, const symbol& b) {
      return sym_order(a.type, a.value) < sym_order(b.type, b.value);
    });
  }
  table.starts[0] = 0;
  for (unsigned i = 0; i < 8; ++i) table.starts[i + 1] = table.starts[i] + in_section[i];
  return std::nullopt;
}

}  // namespace brenlo::info
