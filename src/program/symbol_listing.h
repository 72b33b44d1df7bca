#pragma once
// The symbol listing of a converted program (its layout and name:
// brenlo/symbol_listing_format.h).

#include <vector>

#include "program/program_view.h"

namespace brenlo {

// The listing's order of two 14-byte entries: section (type & 0x0700), then
// unsigned value; names do not count. Negative, zero or positive.
int compare_symbols(const unsigned char* x, const unsigned char* y);

// Makes the symbol values absolute and sorts the entries in place (stably,
// so equal entries keep table order on every platform, through scratch,
// which grows as needed), and writes them to the listing file, replacing an
// older one. Does nothing when the table has no entry, and leaves the
// entries as read when the file cannot be created: both give true. false
// when a write to the listing or its close failed. The view's symbol table
// must lie within the loaded bytes.
[[nodiscard]] bool list_symbols(program_view& view, const char* listing_name,
                                std::vector<unsigned char>& scratch);

}  // namespace brenlo
