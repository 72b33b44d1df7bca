/*
 * Finds the .SYM listing for each converted program of an image and caches what it reads.
 * given_listings reads the listing files named up front and lists the folders to search, ending
 * with the one beside the image; find_listings then asks the sym_finder record by record. The
 * finder first tries a given file whose base name matches, then each folder by the exact name and,
 * where that file is absent, by a case-folded scan of the folder; each path's table and each
 * folder's scan is kept for later records. The first listing that fails for any reason other than
 * absence becomes the finder's fault and stops every later lookup, and a listing whose symbols do
 * not fit its program is dropped as unfit.
 */
#include "where/sym_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "brenlo/dir_entry.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "platform/dir_search.h"

namespace brenlo::info {

namespace {

// The end itself counts, so a symbol at base + length (an end-of-segment symbol) is within: base
// 0x1000, length 0x20 takes 0x1020 but not 0x1021. The sum is taken in 64 bits so it cannot wrap.
bool within(std::uint32_t value, std::uint32_t base, std::uint32_t length) {
  return value >= base && std::uint64_t{value} <= std::uint64_t{base} + length;
}

}  // namespace

bool symbols_fit(const symbol_table& table, const converted_fields& program) {
  // A section's symbols are sorted by value: where its first and its last
  // lie in one stretch, so do all of them.
  const auto ends_within = [](std::span<const symbol> section, std::uint64_t from,
                              std::uint64_t to) {
    return section.empty() || (section.front().value >= from && section.back().value <= to);
  };
  if (!ends_within(table.section(section_text), program.bases.text,
                   std::uint64_t{program.bases.text} + program.lengths.text)) {
    return false;
  }
  const std::uint64_t data_end = std::uint64_t{program.bases.data} + program.lengths.data;
  const std::uint64_t bss_end = std::uint64_t{program.bases.bss} + program.lengths.bss;
  // Data and bss overlap, touch, or leave at most one byte between them. For example, data at
  // 0x2000 of length 0x100 ends at 0x2100, so bss at 0x2100 or 0x2101 makes one stretch, and the
  // sorted ends suffice.
  const bool one_stretch = program.bases.bss <= data_end + 1 && program.bases.data <= bss_end + 1;
  // A data symbol may lie in the bss range and a bss symbol in the data range, since both are
  // tested against both.
  for (const unsigned bits : {section_data, section_bss}) {
    const std::span<const symbol> section = table.section(bits);
    if (one_stretch) {
      if (!ends_within(section, std::min(program.bases.data, program.bases.bss),
                       std::max(data_end, bss_end))) {
        return false;
      }
      continue;
    }
    // With a gap between the two ranges, ends inside the combined span could still enclose symbols
    // in the gap, so each symbol is checked on its own.
    for (const symbol& s : section) {
      if (!within(s.value, program.bases.data, program.lengths.data) &&
          !within(s.value, program.bases.bss, program.lengths.bss)) {
        return false;
      }
    }
  }
  return true;
}

std::optional<trouble> sym_finder::table_at(const std::string& path,
                                            std::shared_ptr<const symbol_table>& table) {
  // A cache hit shares the table already read; only successful reads are cached.
  if (const auto known = read_.find(path); known != read_.end()) {
    table = known->second;
    return std::nullopt;
  }
  auto read = std::make_shared<symbol_table>();
  // On failure, table is left as it was and the partly filled one is discarded.
  if (auto found = read_sym_file(path, *read, bytes_)) return found;
  table = read;
  read_.emplace(path, std::move(read));
  return std::nullopt;
}

const std::map<std::string, std::string>& sym_finder::listings_in(const std::string& folder) {
  const auto known = folder_names_.find(folder);
  if (known != folder_names_.end()) return known->second;
  // The entry is created before the scan, so a folder with no listings is still scanned only once;
  // std::map keeps the returned reference valid as other folders are added.
  std::map<std::string, std::string>& names = folder_names_[folder];
  // brenlo's own search: "*.SYM" matches in any case.
  const std::string pattern = path_in_folder(folder, std::string("*") + listing_extension);
  for (const dir_entry& entry : search_folder(pattern.c_str()).entries) {
    if ((entry.attrib & attrib_directory) != 0) continue;
    // emplace keeps the first entry for a folded key, so of two names that differ only in case,
    // the first the search returns wins.
    names.emplace(folded_name(entry.name), entry.name);  // the first in brenlo's order
  }
  return names;
}

program_symbols sym_finder::find(const record_info& record) {
  program_symbols p;
  // After a fault, every call returns an empty result without reading anything.
  if (fault_) return p;
  const std::string name = listing_name(record.name);
  for (given_sym_file& file : given_) {
    // Only the first given file that matches is taken and marked used; a later one with the same
    // base name stays unused.
    if (!p.table && equal_ignoring_case(base_name(file.path.c_str()), name.c_str())) {
      file.used = true;
      p.table = file.table;
      p.path = file.path;
    }
  }
  // The name as typed (read right away), or else in any case.
  for (const std::string& folder : folders_) {
    if (p.table) break;
    std::string path = path_in_folder(folder, name);
    // Only absence moves on to the case-folded name or the next folder; any other trouble is a
    // fault.
    const auto missing = [](const std::optional<trouble>& found) {
      return found && found->what == trouble_kind::no_such_file;
    };
    auto found = table_at(path, p.table);
    if (missing(found)) {
      const std::map<std::string, std::string>& names = listings_in(folder);
      const auto stored = names.find(folded_name(name));
      if (stored == names.end()) continue;
      path = path_in_folder(folder, stored->second);
      found = table_at(path, p.table);
      if (missing(found)) continue;
    }
    // An unreadable file or a non-listing ends the search: the fault is kept and the result is
    // empty, with no path.
    if (found) {
      fault_ = std::move(found);
      return {};
    }
    p.path = path;
  }
  // Given files are checked too; the path is kept so that find_listings can name the unfit
  // listing.
  if (p.table && !symbols_fit(*p.table, record.program)) {
    p.table.reset();
    p.unfit = true;
  }
  return p;
}

std::vector<std::string> sym_finder::unused() const {
  std::vector<std::string> paths;
  for (const given_sym_file& file : given_) {
    if (!file.used) paths.push_back(file.path);
  }
  return paths;
}

std::optional<trouble> given_listings(const std::vector<std::string>& paths,
                                      const std::string& beside,
                                      std::optional<sym_finder>& finder) {
  std::vector<given_sym_file> given;
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    std::error_code error;
    // A failed check counts as not a directory, so the path is then read as a file and its trouble
    // reported.
    if (std::filesystem::is_directory(path, error)) {
      folders.push_back(path);
      continue;
    }
    auto table = std::make_shared<symbol_table>();
    // The first file that cannot be read returns its trouble, and finder stays unset.
    if (auto unread = read_sym_file(path, *table)) return unread;
    given.push_back({path, std::move(table)});
  }
  folders.push_back(beside);
  finder.emplace(std::move(given), std::move(folders));
  return std::nullopt;
}

image_listings find_listings(const record_list& records, sym_finder& finder) {
  image_listings found;
  found.tables.resize(records.size());
  found.unfit.resize(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const record_info record = records[i];
    // Files, and every record after a fault, keep a null table and are not counted as missing.
    if (!record.is_program || finder.fault()) continue;
    program_symbols symbols = finder.find(record);
    if (symbols.unfit) {
      found.unfit[i] = true;
      found.unfit_ones.push_back({record.name, symbols.path});
    } else if (!symbols.table && !finder.fault()) {
      found.missing.emplace_back(record.name);
    }
    found.tables[i] = std::move(symbols.table);
  }
  found.fault = finder.fault();
  return found;
}

}  // namespace brenlo::info
