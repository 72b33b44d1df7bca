#include "image/listing_guard.h"

#include <filesystem>

namespace brenlo {

namespace {

file_identity folder_of(const std::filesystem::path& path) {
  const std::string folder = path.parent_path().string();
  return identify_path(folder.empty() ? "." : folder.c_str());
}

// Whether two paths name one entry of one folder: the same name, as the
// system compares names, in the same folder however that is reached. Two
// names of one file (a link, a hard link) are two entries.
bool same_entry(const std::string& a, const std::string& b) {
  const std::filesystem::path first(a);
  const std::filesystem::path second(b);
  return path_spelling(first.filename().string()) == path_spelling(second.filename().string()) &&
         same_file(folder_of(first), folder_of(second));
}

}  // namespace

void listing_guard::expect_input(const char* path) {
  // Only a file on a disk is ever packed, and only one can be written over.
  const file_identity identity = identify_path(path);
  if (identity.known && identity.regular) inputs_.push_back({path, identity});
}

// The input that is the file at path, reached by another entry than path.
const listing_guard::known_file* listing_guard::input_otherwise_named(
    const char* path, const file_identity& file) const {
  for (const known_file& input : inputs_) {
    if (same_file(input.identity, file) && !same_entry(input.path, path)) return &input;
  }
  return nullptr;
}

const std::string* listing_guard::input_behind(const char* output,
                                               const file_identity& file) const {
  const known_file* input = input_otherwise_named(output, file);
  return input != nullptr ? &input->path : nullptr;
}

listing_clash listing_guard::clash_at(const char* listing, const output_set& outputs) const {
  if (outputs.holds(listing)) return listing_clash::output;
  const file_identity target = identify_path(listing);
  // Not there: the listing is a new file.
  if (!target.known) return listing_clash::none;
  if (input_otherwise_named(listing, target) != nullptr) return listing_clash::input;
  for (const known_file& written : listings_) {
    if (same_file(written.identity, target) && !same_entry(written.path, listing)) {
      return listing_clash::output;
    }
  }
  return listing_clash::none;
}

void listing_guard::wrote(opened_output& listing) {
  if (listing.name.empty()) return;
  for (const known_file& written : listings_) {
    listing.created =
        listing.created || (written.created && same_file(written.identity, listing.identity));
  }
  listings_.push_back({listing.name, listing.identity, listing.created});
}

}  // namespace brenlo
