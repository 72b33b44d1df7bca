#pragma once
// The symbol listing of a converted program (its layout and name:
// brenlo/sym_format.h, whose sym_order is the order it sorts in).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/output_file.h"
#include "program/program_view.h"

namespace brenlo {

// Where the listing sorts: it grows to the largest table and is kept from
// program to program.
struct symbol_sort_scratch {
  std::vector<std::uint64_t> keys;
  std::vector<std::uint64_t> spare;
  std::vector<unsigned char> entries;
};

// The entries of the view's symbol table: a listing is written only where
// there is one.
std::size_t symbol_count(const program_view& view);

// Makes the symbol values absolute and sorts the entries in place (stably,
// so equal entries keep table order on every platform), and writes them to
// the listing file, replacing an older one; listing tells the file as it
// was opened (its name left empty where none was). Does nothing when the
// table has no entry, and leaves the entries as read when the file cannot
// be created: both give true. false when a write to the listing or its
// close failed: what it holds is cut, for the caller to take back. The
// view's symbol table must lie within the loaded bytes.
[[nodiscard]] bool list_symbols(program_view& view, const char* listing_name,
                                symbol_sort_scratch& scratch, opened_output& listing);

}  // namespace brenlo
