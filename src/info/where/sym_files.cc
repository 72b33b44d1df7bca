#include "where/sym_files.h"

#include <algorithm>

#include "brenlo/dir_entry.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "platform/dir_search.h"

namespace brenlo::info {

namespace {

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
  const bool one_stretch = program.bases.bss <= data_end + 1 && program.bases.data <= bss_end + 1;
  for (const unsigned bits : {section_data, section_bss}) {
    const std::span<const symbol> section = table.section(bits);
    if (one_stretch) {
      if (!ends_within(section, std::min(program.bases.data, program.bases.bss),
                       std::max(data_end, bss_end))) {
        return false;
      }
      continue;
    }
    for (const symbol& s : section) {
      if (!within(s.value, program.bases.data, program.lengths.data) &&
          !within(s.value, program.bases.bss, program.lengths.bss)) {
        return false;
      }
    }
  }
  return true;
}

std::optional<sym_file_trouble> sym_finder::table_at(const std::string& path,
                                                     std::shared_ptr<const symbol_table>& table) {
  if (const auto known = read_.find(path); known != read_.end()) {
    table = known->second;
    return std::nullopt;
  }
  auto read = std::make_shared<symbol_table>();
  if (auto trouble = read_sym_file(path, *read, bytes_)) return trouble;
  table = read;
  read_.emplace(path, std::move(read));
  return std::nullopt;
}

const std::map<std::string, std::string>& sym_finder::listings_in(const std::string& folder) {
  const auto known = folder_names_.find(folder);
  if (known != folder_names_.end()) return known->second;
  std::map<std::string, std::string>& names = folder_names_[folder];
  // brenlo's own search: "*.SYM" matches in any case.
  const std::string pattern = path_in_folder(folder, std::string("*") + listing_extension);
  for (const dir_entry& entry : search_folder(pattern.c_str()).entries) {
    if ((entry.attrib & attrib_directory) != 0) continue;
    names.emplace(folded_name(entry.name), entry.name);  // the first in brenlo's order
  }
  return names;
}

program_symbols sym_finder::find(const record_info& record) {
  if (fault_) return {};
  return look_for(record, true);
}

program_symbols sym_finder::find_as_first_walk(const record_info& record) {
  if (!fault_) return find(record);
  if (record.offset >= fault_record_) return {};
  return look_for(record, false);
}

program_symbols sym_finder::look_for(const record_info& record, bool keep_fault) {
  program_symbols p;
  const std::string name = listing_name(record.name);
  for (given_sym_file& file : given_) {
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
    auto trouble = table_at(path, p.table);
    if (trouble && trouble->no_such_file) {
      const std::map<std::string, std::string>& names = listings_in(folder);
      const auto stored = names.find(folded_name(name));
      if (stored == names.end()) continue;
      path = path_in_folder(folder, stored->second);
      trouble = table_at(path, p.table);
      if (trouble && trouble->no_such_file) continue;
    }
    if (trouble) {
      if (keep_fault) {
        fault_ = sym_file_fault{path, *trouble};
        fault_record_ = record.offset;
      }
      return {};
    }
    p.path = path;
  }
  if (p.table && !symbols_fit(*p.table, record.program)) {
    p.table.reset();
    p.unfit = true;
  }
  return p;
}

}  // namespace brenlo::info
