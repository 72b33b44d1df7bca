#pragma once
// brenlo's outputs as it has always opened them, "wb": created, or emptied
// where they are there; and what a failed run needs to take one back: a
// file it created is removed (the file itself, never a link to it), one
// that was there before is emptied, and only where the path still leads to
// the very file that was written.

#include <cstdio>
#include <string>

#include "platform/file_kind.h"

namespace brenlo {

// An output as the run opened it: what taking it back after a failure
// needs.
struct opened_output {
  std::string name;        // as opened; empty: nothing was opened
  file_identity identity;  // of the open file
  bool created = false;    // by this run (also through a link whose target was not there)
};

// Opens name to write bytes ("wb") and tells opened how; nullptr (opened
// left empty) where it cannot be opened.
std::FILE* open_output_file(const char* name, opened_output& opened);

// The path of the file that name leads to: name itself, or where name is a
// link, the file at its end. Empty where that cannot be told.
std::string file_behind(const char* name);

// Removes the file at path where it is that file and not a link to it.
bool remove_if_same(const char* path, const file_identity& file);

// Empties the file at path (through a link too) where it is that file.
bool empty_if_same(const char* path, const file_identity& file);

// From now on a write beyond the process's file-size limit fails like one
// on a full disk instead of ending the process, which would leave a cut
// output behind unsaid. Call first in main.
void fail_writes_beyond_size_limit();

}  // namespace brenlo
