#pragma once
// Every file a run reads and every file it writes, so that no output is
// written over a file the run reads or over another output, whatever the
// option that names either. A file is known by its identity (the same file
// however its path is spelled or linked, standard input too) and, where
// it is not there to be identified, by its path's spelling.
//
// The files read: the inputs and every file named to be read; every file
// found in a folder argument; and, in a folder the run looks for listings
// in, every .SYM file there and every name of that kind put there before
// the listings are read (a program's listing is looked for by its name, in
// any case, once the walk has named the programs).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_kind.h"
#include "walk/trouble.h"

namespace brenlo::info {

// What an output would be written over.
struct output_clash {
  enum class kind {
    input,    // a file the run reads; other: its path
    listing,  // a listing the run looks for; other: the folder it looks in
    output,   // another output; other: its path
  };
  kind what;
  std::string other;
};

// What a run reads, by how each argument names files.
struct run_reads {
  std::vector<const std::vector<std::string>*> files;  // each a file ("-": standard input)
  const std::vector<std::string>& each;        // each a file, or a folder of files (--releases)
  const std::vector<std::string>& listings;    // each a listing, or a folder listings are looked in
  std::optional<std::string> listings_beside;  // the folder beside the image, where they are too
};

class run_files {
 public:
  // Every output (the files -x writes aside) against the files the run
  // reads and the outputs before it: the first that would be written over
  // one is refused, before anything is read or written. Where nothing is
  // written, nothing is known.
  std::optional<trouble> check_outputs(const run_reads& reads,
                                       const std::vector<std::string>& outputs, bool extracting);

  // A file the run reads ("-": standard input).
  void read(const std::string& path);
  // A path argument that gives files: itself, or for a folder every file
  // found in it (as files_named finds them).
  void read_each(const std::string& path);
  // A folder the run looks for listings in ("": the current one).
  void read_listings_in(const std::string& folder);

  // An output: what it would be written over, if anything; else it is
  // taken among the outputs.
  std::optional<output_clash> write(const std::string& path);
  // The file -x would write at path: the file the run reads that it is.
  std::optional<output_clash> read_at(const std::string& path) const;

  // The folder -x writes its files into, once it is there.
  void extracting_into(const std::string& folder);
  // Whether an output is a file -x wrote: a name in that folder (as given,
  // or as a link leads there) of which wrote says that it was written. The
  // extractor tells it by the name's letters in either case (as on the
  // device and on Windows), so that the answer is the same on every
  // system, and no second table of the names is kept.
  bool extracted_at(const std::string& path,
                    const std::function<bool(const std::string&)>& wrote) const;

 private:
  struct known {
    std::string path;  // as given
    file_identity identity;
    std::string spelling;  // path_spelling; empty for standard input
  };
  // A path as the run reads it ("-": standard input), or as it writes it.
  static known known_path(const std::string& path, bool read = true);
  // The folder that holds path, as given ("." for a plain name).
  static known folder_of(const std::string& path);
  static bool same(const known& a, const known& b);

  std::vector<known> read_;
  std::vector<known> listing_folders_;
  std::vector<known> written_;
  std::optional<known> extract_folder_;
};

// The files a path argument names: the path itself, or for a folder every
// file in it (no folder, no device), in brenlo's order. False, with the
// system's error, where the folder cannot be read.
bool files_named(const std::string& word, std::vector<std::string>& paths, int& error);

}  // namespace brenlo::info
