/*
 * Tracks every file a run reads, the folders it looks for listings in, and the outputs already
 * taken, so that an output can be refused when it would overwrite one of them. Each file is kept
 * with its identity and its path spelling, and same compares by identity first. check_outputs
 * fills the read list before it tests any output, so every output is checked against all the
 * reads. Each output is then compared with the reads, then with the listing folders if it has a
 * listing's name, then with the earlier outputs. extracted_at answers false until extracting_into
 * has named the folder.
 */
#include "walk/run_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "brenlo/dir_entry.h"
#include "brenlo/path_names.h"
#include "platform/dir_search.h"
#include "walk/input_file.h"

namespace brenlo::info {

namespace {

// A listing's extension, as the listings of a folder are looked for.
bool listing_named(const std::string& path) {
  // The first character of listing_extension is skipped and case is ignored.
  return equal_ignoring_case(name_extension(path.c_str()), listing_extension + 1);
}

}  // namespace

run_files::known run_files::known_path(const std::string& path, bool read) {
  // "-" means standard input only for a file that is read; an output named "-" is treated as a
  // plain path.
  if (read && path == standard_input_path) return {path, identify_stream(stdin), {}};
  return {path, identify_path(path.c_str()), path_spelling(path)};
}

run_files::known run_files::folder_of(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // A plain name has an empty parent path, so "out.sym" gives ".".
  return known_path(folder.empty() ? "." : folder);
}

// Two files there are the same by their identity; where either is not
// there (or cannot be told), by their spelling.
bool run_files::same(const known& a, const known& b) {
  if (a.identity.known && b.identity.known) return same_file(a.identity, b.identity);
  // An empty spelling never matches, so standard input is matched only by identity.
  return !a.spelling.empty() && a.spelling == b.spelling;
}

void run_files::read(const std::string& path) { read_.push_back(known_path(path)); }

void run_files::read_each(const std::string& path) {
  std::vector<std::string> paths;
  int error = 0;
  // A folder that cannot be read gives no files to the run either.
  files_named(path, paths, error);
  for (const std::string& file : paths) read(file);
}

void run_files::read_listings_in(const std::string& folder) {
  // The folder itself is kept so that a listing-named output placed there clashes even though no
  // such file exists yet.
  listing_folders_.push_back(known_path(folder.empty() ? "." : folder));
  // Those there by their identity too: an output that links to one.
  const std::string pattern = path_in_folder(folder, std::string("*") + listing_extension);
  for (const dir_entry& entry : search_folder(pattern.c_str()).entries) {
    if ((entry.attrib & attrib_directory) == 0) read(path_in_folder(folder, entry.name));
  }
}

std::optional<output_clash> run_files::read_at(const std::string& path) const {
  const known file = known_path(path, false);
  for (const known& input : read_) {
    if (same(file, input)) return output_clash{output_clash::kind::input, input.path};
  }
  if (listing_named(path)) {
    const known folder = folder_of(path);
    for (const known& listings : listing_folders_) {
      if (same(folder, listings)) return output_clash{output_clash::kind::listing, listings.path};
    }
  }
  return std::nullopt;
}

std::optional<output_clash> run_files::write(const std::string& path) {
  // Reads are checked first, so an output that is also an input is reported as output_is_input,
  // not as a repeat.
  if (auto clash = read_at(path)) return clash;
  known file = known_path(path, false);
  for (const known& output : written_) {
    if (same(file, output)) return output_clash{output_clash::kind::output, output.path};
  }
  // Only an output that clashes with nothing joins the list, so a third copy of a name is reported
  // against the first.
  written_.push_back(std::move(file));
  return std::nullopt;
}

std::optional<trouble> run_files::check_outputs(const run_reads& reads,
                                                const std::vector<std::string>& outputs,
                                                bool extracting) {
  // Returns before recording any reads when nothing will be written.
  if (outputs.empty() && !extracting) return std::nullopt;
  for (const std::vector<std::string>* files : reads.files) {
    for (const std::string& path : *files) read(path);
  }
  for (const std::string& path : reads.each) read_each(path);
  for (const std::string& path : reads.listings) {
    read(path);
    if (kind_of(path.c_str()) == path_kind::folder) read_listings_in(path);
  }
  if (reads.listings_beside) read_listings_in(*reads.listings_beside);
  for (const std::string& output : outputs) {
    const auto clash = write(output);
    if (!clash) continue;
    const trouble_kind kind =
        clash->what == output_clash::kind::input     ? trouble_kind::output_is_input
        : clash->what == output_clash::kind::listing ? trouble_kind::output_is_listing
                                                     : trouble_kind::output_twice;
    // Stops at the first clash; the outputs after it are not checked.
    return trouble(kind, output, {}, clash->other);
  }
  return std::nullopt;
}

void run_files::extracting_into(const std::string& folder) { extract_folder_ = known_path(folder); }

bool run_files::extracted_at(const std::string& path,
                             const std::function<bool(const std::string&)>& wrote) const {
  if (!extract_folder_) return false;
  const auto written_there = [&](const std::string& file) {
    // wrote receives only the base name of the file.
    return same(folder_of(file), *extract_folder_) && wrote(base_name(file.c_str()));
  };
  // The file a link leads to, however long its chain, and the path itself.
  std::error_code error;
  // weakly_canonical follows links; if it fails, only the path as given is tried.
  const std::string target = std::filesystem::weakly_canonical(path, error).string();
  return (!error && written_there(target)) || written_there(path);
}

bool files_named(const std::string& word, std::vector<std::string>& paths, int& error) {
  std::error_code not_folder;
  // Anything that is not a directory, including a missing path, is returned as it stands.
  if (!std::filesystem::is_directory(word, not_folder)) {
    paths.push_back(word);
    return true;
  }
  const folder_matches found = search_folder(path_in_folder(word, "*").c_str());
  if (found.unreadable) {
    error = found.error;
    return false;
  }
  for (const dir_entry& entry : found.entries) {
    // Subfolders and devices are left out.
    if ((entry.attrib & (attrib_directory | attrib_device)) == 0) {
      paths.push_back(path_in_folder(word, entry.name));
    }
  }
  return true;
}

}  // namespace brenlo::info
