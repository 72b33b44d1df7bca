#include "where/sym_files.h"

#include "brenlo/dir_entry.h"
#include "brenlo/path_names.h"
#include "brenlo/program_format.h"
#include "platform/dir_search.h"

namespace brenlo::info {

namespace {

// The path of name in folder, as brenlo's paths join.
std::string in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return is_path_separator(folder.back()) ? folder + name : folder + "/" + name;
}

bool within(std::uint32_t value, std::uint32_t base, std::uint32_t length) {
  return value >= base && std::uint64_t{value} <= std::uint64_t{base} + length;
}

}  // namespace

bool symbols_fit(const symbol_table& table, const program_info& program) {
  const program_info& p = program;
  for (const symbol& s : table.section(section_text)) {
    if (!within(s.value, p.text_base, p.text_length)) return false;
  }
  const auto in_data_or_bss = [&p](const symbol& s) {
    return within(s.value, p.data_base, p.data_length) || within(s.value, p.bss_base, p.bss_length);
  };
  for (const unsigned bits : {section_data, section_bss}) {
    for (const symbol& s : table.section(bits)) {
      if (!in_data_or_bss(s)) return false;
    }
  }
  return true;
}

void sym_finder::record_ended(const record_info& record) {
  if (!record.is_program || fault_) return;
  program_symbols p;
  p.record = static_cast<std::size_t>(record.index);
  const std::string name = listing_name(record.name);
  for (given_sym_file& file : given_) {
    if (!p.table && equal_ignoring_case(base_name(file.path.c_str()), name.c_str())) {
      file.used = true;
      p.table = file.table;
      p.path = file.path;
    }
  }
  // brenlo's own search: the name as typed (read right away), or else in
  // any case.
  for (const std::string& folder : folders_) {
    if (p.table) break;
    symbol_table table;
    std::string path = in_folder(folder, name);
    auto trouble = read_sym_file(path, table, buffer_);
    if (trouble && trouble->no_such_file) {
      dir_search search;
      dir_entry entry;
      if (search.first(path.c_str(), entry) != 0 || (entry.attrib & attrib_directory) != 0) {
        continue;
      }
      path = in_folder(folder, entry.name);
      trouble = read_sym_file(path, table, buffer_);
      if (trouble && trouble->no_such_file) continue;
    }
    if (trouble) {
      fault_ = sym_file_fault{path, *trouble};
      return;
    }
    p.table = std::move(table);
    p.path = path;
  }
  if (p.table && !symbols_fit(*p.table, record.program)) {
    p.table.reset();
    p.unfit = true;
  }
  programs_.push_back(std::move(p));
}

std::optional<sym_file_fault> sym_finder::finish(std::vector<program_symbols>& programs) {
  programs = std::move(programs_);
  return fault_;
}

}  // namespace brenlo::info
