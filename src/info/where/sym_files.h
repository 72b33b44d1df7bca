#pragma once
// Which .SYM file holds each converted program's symbols: one of the files
// given (--symbols), or the listing in one of the folders given or beside
// the image, found in any case, as brenlo names it (brenlo/path_names.h).
// A listing is used only where it fits its program: text symbols within
// its text, data and bss symbols within its data and bss (each range with
// its end, where end-of-segment symbols sit).

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "walk/record_info.h"
#include "walk/record_list.h"
#include "walk/trouble.h"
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

// Whether the table's text, data and bss symbols lie in the program's.
bool symbols_fit(const symbol_table& table, const converted_fields& program);

// Finds each converted program's listing, as its record ends; nothing is
// read after a file that is not brenlo's.
class sym_finder {
 public:
  sym_finder(std::vector<given_sym_file> given, std::vector<std::string> folders)
      : given_(std::move(given)), folders_(std::move(folders)) {}

  // The program's symbols, where they are found and fit; none after the
  // first file that is not brenlo's.
  program_symbols find(const record_info& record);
  // That file's trouble.
  const std::optional<trouble>& fault() const { return fault_; }
  // The files given that no program found its listing in, in the order
  // given.
  std::vector<std::string> unused() const;

 private:
  // The listing at path, read once for all records that name it; the
  // trouble when it is not brenlo's or cannot be read.
  std::optional<trouble> table_at(const std::string& path,
                                  std::shared_ptr<const symbol_table>& table);
  // The .SYM files of a folder by their names with a-z folded, read once
  // for all programs whose listing is not there as named.
  const std::map<std::string, std::string>& listings_in(const std::string& folder);

  std::vector<given_sym_file> given_;
  std::vector<std::string> folders_;
  // The listings read, by path: each read once for all records that name it.
  std::map<std::string, std::shared_ptr<const symbol_table>> read_;
  std::map<std::string, std::map<std::string, std::string>> folder_names_;
  std::optional<trouble> fault_;
  std::vector<char> bytes_;  // a listing's, as it is read
};

// The listings a run reads: the files given (--symbols; read now, once,
// so that one that is not brenlo's is said before anything is printed),
// then the folders given, then the folder beside the image. The trouble
// where a file given cannot be read or is not brenlo's.
std::optional<trouble> given_listings(const std::vector<std::string>& paths,
                                      const std::string& beside, std::optional<sym_finder>& finder);

// A program whose listing was found but belongs to another program.
struct unfit_listing {
  std::string program, listing;
};

// Each record's listing as the finder finds it, found once for the run,
// record by record; nothing is read after a file that is not brenlo's.
struct image_listings {
  std::vector<std::shared_ptr<const symbol_table>> tables;  // by record; none for a file
  std::vector<bool> unfit;                                  // by record: found, but unfit
  std::vector<std::string> missing;       // the programs whose listing was not found
  std::vector<unfit_listing> unfit_ones;  // those whose listing does not fit them
  std::optional<trouble> fault;           // the file that is not brenlo's

  // None for a file, or a program whose listing is missing, unfit or
  // behind the fault.
  const symbol_table* of(std::size_t record) const { return tables[record].get(); }
};
image_listings find_listings(const record_list& records, sym_finder& finder);

}  // namespace brenlo::info
