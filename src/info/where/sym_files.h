#pragma once
// Which .SYM file holds each converted program's symbols: one of the files
// given (--symbols), or the listing in one of the folders given or beside
// the image, found in any case, as brenlo names it (brenlo/path_names.h).
// A listing is used only where it fits its program: text symbols within
// its text, data and bss symbols within its data and bss (each range with
// its end, where end-of-segment symbols sit).

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "walk/record_info.h"
#include "where/sym_table.h"

namespace brenlo::info {

// A listing file named on the command line, read before the image.
struct given_sym_file {
  std::string path;
  std::shared_ptr<const symbol_table> table;
  bool used = false;  // a program's listing
};

// A converted program's symbols, where they were found.
struct program_symbols {
  // Shared by every program whose listing it is: a listing is read once.
  std::shared_ptr<const symbol_table> table;
  std::string path;    // the listing found, if any
  bool unfit = false;  // found, but written for another program: not used
};

struct sym_file_fault {
  std::string path;
  sym_file_trouble trouble;
};

// Whether the table's text, data and bss symbols lie in the program's.
bool symbols_fit(const symbol_table& table, const converted_fields& program);

// Finds each converted program's listing, as its record ends; nothing is
// read after a file that is not brenlo's.
class sym_finder {
 public:
  sym_finder(std::vector<given_sym_file>& given, const std::vector<std::string>& folders)
      : given_(given), folders_(folders) {}

  // The program's symbols, where they are found and fit; none after the
  // first file that is not brenlo's.
  program_symbols find(const record_info& record);
  // The program's symbols as the first walk of the records found them: a
  // fault ended the reading at its record, and the records in front of it
  // kept their listings.
  program_symbols find_as_first_walk(const record_info& record);
  // That file's path and why.
  const std::optional<sym_file_fault>& fault() const { return fault_; }

 private:
  // The listing at path, read once for all records that name it; the
  // trouble when it is not brenlo's or cannot be read.
  std::optional<sym_file_trouble> table_at(const std::string& path,
                                           std::shared_ptr<const symbol_table>& table);
  // The .SYM files of a folder by their names with a-z folded, read once
  // for all programs whose listing is not there as named.
  const std::map<std::string, std::string>& listings_in(const std::string& folder);
  // find without the fault's guard; a fault met is kept where keep_fault.
  program_symbols look_for(const record_info& record, bool keep_fault);

  std::vector<given_sym_file>& given_;
  const std::vector<std::string>& folders_;
  // The listings read, by path: each read once for all records that name it.
  std::map<std::string, std::shared_ptr<const symbol_table>> read_;
  std::map<std::string, std::map<std::string, std::string>> folder_names_;
  std::optional<sym_file_fault> fault_;
  std::uint64_t fault_record_ = 0;  // the offset of the record whose listing it was
  std::vector<char> bytes_;         // a listing's, as it is read
};

}  // namespace brenlo::info
