/*
 * Reads and indexes brenlo's .SYM listings. read_listing opens only regular files, reads the title
 * first so that a non-listing is refused early, then reads the rest into a reusable buffer up to a
 * size limit. parse_sym_bytes turns the bytes into symbols entry by entry, after which
 * read_listing sorts them by section and value, records where each section begins, and builds a
 * name index. at_or_below, nearest and named search those orderings by binary search, so they hold
 * only for tables read through read_sym_file.
 */
#include "where/sym_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "brenlo/sym_format.h"
#include "platform/file_kind.h"
#include "walk/input_file.h"
#include "where/where_messages.h"

namespace brenlo::info {

namespace {

const char* sym_trouble_text(sym_trouble trouble) {
  switch (trouble) {
    case sym_trouble::line_end:
      return info_msg::listing_line_end;
    case sym_trouble::section:
      return info_msg::listing_section;
    // Any entry trouble other than these two is reported as a line that is not a listing line.
    default:
      return info_msg::listing_not_a_line;
  }
}

// Not a listing of brenlo's from that line of the file on: what is wrong.
trouble not_a_listing(unsigned long line, const char* what) {
  trouble found(trouble_kind::not_a_listing, {}, what);
  found.line = line;
  return found;
}

// Where the title of bytes differs from a listing's, if it does.
std::optional<trouble> title_trouble(const char* bytes, std::size_t size) {
  // The title's failing line, if any; every other value means the title is fine.
  switch (sym_title_trouble_line(bytes, size)) {
    case 1:
      return not_a_listing(1, info_msg::listing_no_title);
    case 2:
      return not_a_listing(2, info_msg::listing_not_a_line);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<trouble> parse_sym_bytes(const char* bytes, std::size_t size, symbol_table& table) {
  std::vector<symbol>& all = table.all;
  // starts is zeroed before anything else, so after a failure section() gives empty spans even
  // though all may still hold the entries parsed before the bad one.
  std::fill(std::begin(table.starts), std::end(table.starts), 0);
  if (auto trouble = title_trouble(bytes, size)) {
    all.clear();
    return trouble;
  }
  const char* at = bytes + sym_title_size;
  const char* const end = bytes + size;
  // Entry lines are numbered from the first line after the title.
  unsigned long line_number = sym_title_lines + 1;
  all.clear();
  while (at < end) {
    std::size_t length = 0;
    unsigned lines = 0;
    // The entry is parsed in place and popped again if it is bad.
    symbol& s = all.emplace_back();
    const sym_trouble trouble =
        parse_sym_entry(at, static_cast<std::size_t>(end - at), s, length, lines);
    if (trouble != sym_trouble::none) {
      all.pop_back();
      return not_a_listing(line_number, sym_trouble_text(trouble));
    }
    at += length;
    // One entry may span several lines, so lines advances the count by as many.
    line_number += lines;
  }
  return std::nullopt;
}

const symbol* symbol_table::at_or_below(std::span<const symbol> section, std::uint32_t value) {
  // upper_bound finds the first symbol above value, and the one before it is the last at or below.
  // With values 0x10, 0x20, 0x20, 0x30, a value of 0x25 gives the second 0x20, and 0x0F gives
  // none.
  auto it = std::upper_bound(section.begin(), section.end(), value,
                             [](std::uint32_t v, const symbol& s) { return v < s.value; });
  if (it == section.begin()) return nullptr;
  return &*(it - 1);
}

const symbol* symbol_table::nearest(std::span<const unsigned> sections, std::uint32_t value) const {
  const symbol* near = nullptr;
  for (const unsigned bits : sections) {
    const symbol* s = at_or_below(section(bits), value);
    // Strictly greater keeps the earlier section's symbol when two are equally near.
    if (s != nullptr && (near == nullptr || s->value > near->value)) near = s;
  }
  return near;
}

std::span<const std::uint32_t> symbol_table::named(std::string_view name) const {
  const auto name_of = [this](std::uint32_t i) { return std::string_view(all[i].name); };
  // by_name is sorted by name, so the names equal to name form one run. The span points into
  // by_name and is empty when no symbol has that name.
  const auto first =
      std::lower_bound(by_name.begin(), by_name.end(), name,
                       [&name_of](std::uint32_t i, std::string_view n) { return name_of(i) < n; });
  const auto last =
      std::upper_bound(first, by_name.end(), name,
                       [&name_of](std::string_view n, std::uint32_t i) { return n < name_of(i); });
  return {by_name.data() + (first - by_name.begin()), static_cast<std::size_t>(last - first)};
}

namespace {

// The listing's trouble, without its path.
std::optional<trouble> read_listing(const std::string& path, symbol_table& table,
                                    std::vector<char>& bytes) {
  // Only a file is read: a FIFO could keep the run waiting for ever.
  path_kind kind = path_kind::missing;
  // errno is cleared so that a missing path reports the error from opening it.
  errno = 0;
  std::FILE* file = open_regular_file(path.c_str(), kind);
  switch (kind) {
    case path_kind::missing:
      // ENOENT becomes no_such_file, which the finder treats as "look elsewhere"; any other
      // failure is a read error.
      return trouble{errno == ENOENT ? trouble_kind::no_such_file : trouble_kind::cannot_read,
                     {},
                     std::strerror(errno)};
    case path_kind::folder:
      return trouble{trouble_kind::no_such_file, {}, std::strerror(ENOENT)};
    case path_kind::other:
      return trouble{trouble_kind::cannot_read, {}, info_msg::listing_not_a_file};
    case path_kind::file:
      break;
  }
  // The title first: a file that is not a listing is refused there, and
  // read no further; then the rest, as far as the longest listing a
  // program can have, and a byte more.
  if (bytes.size() < sym_title_size) bytes.resize(sym_title_size);
  std::size_t used = std::fread(bytes.data(), 1, sym_title_size, file);
  std::optional<trouble> found;
  // A short or unreadable title is judged by title_trouble on the bytes that did arrive; after a
  // read error it is not judged at all.
  if (std::ferror(file) == 0) found = title_trouble(bytes.data(), used);
  constexpr auto limit = static_cast<std::size_t>(sym_file_max);
  while (!found && std::ferror(file) == 0 && std::feof(file) == 0) {
    if (used == bytes.size()) {
      // Each step grows the buffer by at least its used size or read_block_size, but never past
      // limit + 1. That one extra byte proves the file too long without reading the rest of it.
      bytes.resize(std::min(limit + 1, used + std::max<std::size_t>(used, read_block_size)));
    }
    const std::size_t n = std::fread(bytes.data() + used, 1, bytes.size() - used, file);
    used += n;
    if (used > limit) found = not_a_listing(1, info_msg::listing_too_long);
    // A zero read also ends the loop before feof is set.
    if (n == 0) break;
  }
  // errno is saved before fclose can change it.
  const int error = errno;
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return trouble{trouble_kind::cannot_read, {}, std::strerror(error)};
  if (found) return found;
  if (const auto bad = parse_sym_bytes(bytes.data(), used, table)) return bad;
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
    // Bits 8-10 of the type give the section index 0-7; the counts stay valid after sorting.
    ++in_section[(s.type & section_mask) >> 8];
  }
  if (!sorted) {
    // The stable sort runs only when the listing was out of order; symbols of equal value keep
    // their listing order.
    std::stable_sort(table.all.begin(), table.all.end(), [](const symbol& a, const symbol& b) {
      return sym_order(a.type, a.value) < sym_order(b.type, b.value);
    });
  }
  table.starts[0] = 0;
  // Prefix sums: counts of 2 constants and 5 text symbols give starts 0, 2, 7, and so on.
  for (unsigned i = 0; i < 8; ++i) table.starts[i + 1] = table.starts[i] + in_section[i];
  table.by_name.resize(table.all.size());
  for (std::size_t i = 0; i < table.all.size(); ++i)
    table.by_name[i] = static_cast<std::uint32_t>(i);
  // The sort is stable, so positions sharing a name stay in ascending order, which named returns
  // in turn.
  std::stable_sort(
      table.by_name.begin(), table.by_name.end(), [&table](std::uint32_t a, std::uint32_t b) {
        return std::string_view(table.all[a].name) < std::string_view(table.all[b].name);
      });
  return std::nullopt;
}

}  // namespace

std::optional<trouble> read_sym_file(const std::string& path, symbol_table& table) {
  std::vector<char> bytes;
  return read_sym_file(path, table, bytes);
}

std::optional<trouble> read_sym_file(const std::string& path, symbol_table& table,
                                     std::vector<char>& bytes) {
  auto found = read_listing(path, table, bytes);
  // read_listing's trouble carries no path; it is attached here.
  if (found) found->path = path;
  return found;
}

}  // namespace brenlo::info
