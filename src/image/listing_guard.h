#pragma once
// Where a symbol listing may be written. Its name may lead, through a link
// or as another name of one file, to another file of the run: the image or
// a lane, a file an argument names (packed before the listing or after
// it), or a listing of another name that the run wrote. Written there, the
// listing would replace that file, so it is not. Under its own name it
// replaces the file there as it always has: an older listing, the run's
// own listing of an earlier program of that base name, a file the name
// links to that the run does not know, and a file an argument names by
// that very name, which then packs as the new listing.

#include <string>
#include <vector>

#include "image/output_set.h"
#include "platform/file_kind.h"
#include "platform/output_file.h"

namespace brenlo {

enum class listing_clash {
  none,
  output,  // the image, a lane, or a listing of another name
  input,   // a file an argument names
};

class listing_guard {
 public:
  // A file an argument names: told for every argument before the first
  // record is written.
  void expect_input(const char* path);

  // The path of a file an argument names that the output of that name, in
  // the current folder, and file is under another name (a link, a hard
  // link): opened, the output would empty it before it is read. nullptr
  // where there is none: the output is not there, is a file no argument
  // names, or is named by an argument as itself (a pattern that finds it),
  // which skips it.
  const std::string* input_behind(const char* output, const file_identity& file) const;

  // What the listing of that name, in the current folder, would be
  // written over.
  listing_clash clash_at(const char* listing, const output_set& outputs) const;

  // A listing the run has opened; it counts as created by the run where
  // an earlier listing the run created is that file.
  void wrote(opened_output& listing);

 private:
  struct known_file {
    std::string path;
    file_identity identity;
    bool created = false;
  };
  const known_file* input_otherwise_named(const char* path, const file_identity& file) const;

  std::vector<known_file> inputs_;
  std::vector<known_file> listings_;
};

}  // namespace brenlo
