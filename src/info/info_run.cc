/*
 * Runs one pass of brenlo-info. It sorts and opens the inputs, then gathers the listeners that
 * watch the record walk. It feeds the image, or else the two lanes merged, through the walk block
 * by block. Finally it collects the listeners' results into the summary and the exit status.
 * address_check and the listing feed always join; lane_check joins only when an image and lanes
 * are both given; the record index joins for lane_check or --where. The symbol reader, the against
 * check and the extractor each join with their option. Setup failures return status 2 before the
 * printer exists.
 */
#include "info/info_run.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "info/address_check.h"
#include "info/address_lookup.h"
#include "info/against.h"
#include "info/chip_size.h"
#include "info/extractor.h"
#include "info/fill_in.h"
#include "info/info_messages.h"
#include "info/input_file.h"
#include "info/json_printer.h"
#include "info/lane_check.h"
#include "info/lane_diagnosis.h"
#include "info/lane_merge.h"
#include "info/listeners.h"
#include "info/record_walk.h"
#include "info/summary.h"
#include "info/symbol_table.h"
#include "info/text_printer.h"
#include "names/path_names.h"

namespace brenlo::info {

namespace {

// Big enough for few system calls, small enough for the memory bound.
constexpr std::size_t block_size = 65536;

// The inputs by their part: the image, the lane of even bytes, the lane of
// odd bytes.
struct inputs {
  // Each pointer stays null when its part was not given.
  std::unique_ptr<input_file> image, upper, lower;

  // In the order the summary lists them.
  std::vector<input_file*> all() const {
    // Walks image, upper, then lower, and skips the parts left null.
    std::vector<input_file*> files;
    for (const auto* file : {&image, &upper, &lower}) {
      if (*file != nullptr) files.push_back(file->get());
    }
    return files;
  }
};

// Lanes given by their names are told apart by the extension behind the
// last dot, in any case; anything else is the image.
bool sort_inputs(const info_options& options, inputs& found) {
  // Fails when the slot is already taken. A second image, or a lane given twice, makes the whole
  // sort fail.
  const auto place = [](std::unique_ptr<input_file>& slot, const std::string& path) {
    if (slot != nullptr) return false;
    slot = std::make_unique<input_file>(path);
    return true;
  };
  for (const std::string& path : options.inputs) {
    const char* name = base_name(path.c_str());
    const char* dot = std::strrchr(name, '.');
    // Standard input never counts as a lane, even when its name holds a dot. For example,
    // "even.upr" gives "upr" and so the upper lane; "ROM.BIN" and a name with no dot both give the
    // image.
    const char* extension = dot == nullptr || path == standard_input_path ? "" : dot + 1;
    std::unique_ptr<input_file>& slot = equal_ignoring_case(extension, "UPR")   ? found.upper
                                        : equal_ignoring_case(extension, "LWR") ? found.lower
                                                                                : found.image;
    if (!place(slot, path)) return false;
  }
  // --upper and --lower are placed after the named inputs. A lane also given by its extension
  // fails here.
  if (!options.upper.empty() && !place(found.upper, options.upper)) return false;
  if (!options.lower.empty() && !place(found.lower, options.lower)) return false;
  // Only three sets pass: the image alone, both lanes, or all three. For example, "a.UPR" alone
  // leaves the lower lane null, and the sort fails.
  return (found.upper == nullptr) == (found.lower == nullptr) &&
         (found.image != nullptr || found.upper != nullptr);
}

// The listings --where reads: the files given (read here, once, so that one
// that is not brenlo's is said before anything is printed), then the
// folders given, then the image's own folder.
std::optional<symbols_trouble> sort_listings(const info_options& options, const inputs& found,
                                             std::vector<given_listing>& listing_files,
                                             std::vector<std::string>& folders) {
  // One buffer serves every listing that is read.
  std::string buffer;
  for (const std::string& path : options.symbols) {
    std::error_code error;
    // The error is ignored: a path that cannot be examined is read as a file, and read_listing
    // reports it.
    if (std::filesystem::is_directory(path, error)) {
      folders.push_back(path);
      continue;
    }
    given_listing given{path, {}};
    // The first listing that fails stops the loop and returns its path with the trouble.
    if (const auto trouble = read_listing(path, given.table, buffer)) {
      return symbols_trouble{path, *trouble};
    }
    listing_files.push_back(std::move(given));
  }
  // The image's folder, or the upper lane's when there is no image; sort_inputs ensures one of
  // them exists.
  const input_file* beside = found.image != nullptr ? found.image.get() : found.upper.get();
  const std::string& path = beside->path();
  // Standard input gives an empty folder. Any other path keeps the part before what last_component
  // points at.
  folders.push_back(path == standard_input_path
                        ? std::string()
                        : std::string(path.c_str(), last_component(path.c_str())));
  return std::nullopt;
}

void print_listing_trouble(const symbols_trouble& t, std::FILE* err) {
  if (t.trouble.line == 0) {
    std::fprintf(err, info_msg::cannot_read, t.path.c_str());
  } else {
    std::fprintf(err, info_msg::not_a_listing, t.path.c_str(), t.trouble.line,
                 t.trouble.what.c_str());
  }
}

}  // namespace

int run_info(const info_options& options, std::FILE* out, std::FILE* err) {
  // Every input is checked before anything is printed.
  inputs files;
  // The bad_inputs text is followed by the usage text.
  if (!sort_inputs(options, files)) {
    std::fprintf(err, "%s%s", info_msg::bad_inputs, info_msg::usage);
    return status_trouble;
  }
  for (input_file* file : files.all()) {
    // Every input is opened before the walk, so one that cannot be read ends the run before any
    // listing output.
    if (!file->open()) {
      std::fprintf(err, info_msg::cannot_read, file->path().c_str());
      return status_trouble;
    }
  }

  listener_list listeners;
  address_check addresses(options.start_address, listeners);
  listeners.add(addresses);
  std::unique_ptr<lane_merge> lanes;
  // sort_inputs guarantees the lower lane whenever the upper one is present.
  if (files.upper != nullptr) lanes = std::make_unique<lane_merge>(*files.upper, *files.lower);
  std::unique_ptr<lane_check> compared;
  record_index records;
  image_keeper kept;
  // An image read from standard input can be read only once.
  const bool image_once = files.image != nullptr && files.image->path() == standard_input_path;
  if (files.image != nullptr && lanes != nullptr) {
    // The lanes are compared with the image only when both are given.
    compared = std::make_unique<lane_check>(*lanes, listeners);
    listeners.add(*compared);
    // Standard input cannot be read again for the diagnosis.
    if (image_once) listeners.add(kept);
  }
  // The record index serves the lane diagnosis and the --where lookup.
  if (compared != nullptr || !options.where.empty()) listeners.add(records);
  std::vector<given_listing> listing_files;
  std::vector<std::string> listing_folders;
  // The listings are read beside the walk, as it finds the programs.
  std::unique_ptr<listing_reader> symbols;
  if (!options.where.empty()) {
    if (const auto trouble = sort_listings(options, files, listing_files, listing_folders)) {
      print_listing_trouble(*trouble, err);
      return status_trouble;
    }
    symbols = std::make_unique<listing_reader>(listing_files, listing_folders);
    listeners.add(*symbols);
  }
  std::unique_ptr<against_check> against;
  if (!options.against.empty()) {
    against = std::make_unique<against_check>(listeners);
    // trouble->message is an error pattern with a single %s, filled with the path.
    if (const auto trouble = against->open(options.against)) {
      std::fprintf(err, trouble->message, trouble->path.c_str());
      return status_trouble;
    }
    listeners.add(*against);
  }
  std::unique_ptr<extractor> extract;
  if (!options.extract_folder.empty()) {
    extract = std::make_unique<extractor>(options.extract_folder, options.force, listeners);
    if (!extract->prepare()) {
      std::fprintf(err, info_msg::cannot_make_folder, options.extract_folder.c_str());
      return status_trouble;
    }
    listeners.add(*extract);
  }
  std::unique_ptr<printer> print;
  if (options.json) {
    print = std::make_unique<json_printer>(out);
  } else {
    print = std::make_unique<text_printer>(out, options.quiet);
  }
  // Only the fault lines print no address.
  listing_feed feed(*print, addresses, options.json || !options.quiet);
  listeners.add(feed);

  // The walk reads the image, or else the lanes merged.
  record_walk walk(listeners);
  std::vector<unsigned char> block(block_size);
  // A read shorter than a block ends the loop. For example, a 150000-byte image gives 65536,
  // 65536, then 18928. An exact multiple of the block size ends with a feed of 0 bytes.
  for (;;) {
    const std::size_t got = files.image != nullptr ? files.image->read(block.data(), block_size)
                                                   : lanes->read(block.data(), block_size);
    walk.feed(block.data(), got);
    if (got < block_size) break;
  }
  // The walk must finish before its totals are read.
  walk.finish();
  const walk_totals& totals = walk.totals();
  addresses.finish();
  if (compared != nullptr) compared->finish(totals.bytes);
  // What was not read yet counts for the sums and the lane lengths.
  for (input_file* file : files.all()) file->read_to_end();
  if (lanes != nullptr) check_lane_lengths(*lanes, listeners);
  if (against != nullptr) against->finish(totals.image_bytes);
  if (extract != nullptr) extract->finish();
  // The no_records fault is raised when no record was found and every byte was erased tail, which
  // also covers an empty image.
  if (totals.records == 0 && totals.bytes == totals.erased_tail) {
    listeners.fault(0, info_msg::no_records);
  }

  summary facts;
  facts.records = totals.records;
  facts.image_bytes = totals.image_bytes;
  facts.erased_tail = totals.erased_tail;
  facts.start = addresses.start();
  facts.start_from = addresses.source();
  facts.start_program = addresses.program();
  // 32-bit addition that wraps. For example, start 206000 plus 1000 image bytes gives the end
  // 207000, in hex.
  facts.end = addresses.start() + static_cast<std::uint32_t>(totals.image_bytes);
  if (options.chip_size) {
    std::vector<const input_file*> lane_files;
    // The chip check gets the lane files only when lanes exist, and an empty list otherwise.
    if (lanes != nullptr) lane_files = {files.upper.get(), files.lower.get()};
    facts.chip = check_chip(*options.chip_size, totals.image_bytes, lane_files, listeners);
  }
  if (compared != nullptr) {
    lanes_report diagnosis{sound_lane(files.upper->path()), sound_lane(files.lower->path())};
    if (compared->differs()) {
      image_lanes image;
      // Standard input takes the copy kept during the walk; any other image is read again by its
      // path.
      const bool read = image_once
                            ? (image = kept.take(totals.image_bytes), true)
                            : read_image_lanes(files.image->path(), totals.image_bytes, image);
      if (!read) facts.unreadable.push_back(files.image->path());
      const std::string unread = read
                                     ? diagnose_lanes(image, records.records(), files.upper->path(),
                                                      files.lower->path(), diagnosis)
                                     : std::string();
      if (!unread.empty()) facts.unreadable.push_back(unread);
    }
    facts.lanes = diagnosis;
  }
  bool listing_failed = false;
  if (!options.where.empty()) {
    std::vector<program_symbols> programs;
    // A listing failure is printed but does not stop the run; it raises the status to 2 below.
    if (const auto trouble = symbols->finish(programs)) {
      print_listing_trouble(*trouble, err);
      listing_failed = true;
    }
    for (const program_symbols& p : programs) {
      // Lists the programs for which no symbol table was found.
      if (!p.table) facts.symbols_missing.push_back(records.records()[p.record].name);
    }
    const address_lookup lookup(records.records(), facts.start, std::move(programs), options.where);
    // Gives one result per --where address, in the order the addresses were given.
    for (const std::uint32_t address : options.where) facts.where.push_back(lookup.find(address));
  }
  for (const input_file* file : files.all()) {
    facts.inputs.push_back({file->path(), file->sums()});
    if (file->failed()) facts.unreadable.push_back(file->path());
  }
  if (against != nullptr && !against->unreadable().empty()) {
    facts.unreadable.push_back(against->unreadable());
  }
  // The summary is printed only after every fact has been gathered.
  feed.finish(facts);

  // A verdict only where every byte it rests on was read and said.
  int status = listeners.found_faults() ? status_faults : status_sound;
  if (listing_failed) status = status_trouble;
  for (const std::string& path : facts.unreadable) {
    std::fprintf(err, info_msg::cannot_read, path.c_str());
    status = status_trouble;
  }
  if (extract != nullptr && !extract->failed_path().empty()) {
    std::fprintf(err, info_msg::cannot_write, extract->failed_path().c_str());
    status = status_trouble;
  }
  // fflush pushes out what is buffered, and ferror catches a write that failed earlier.
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    std::fprintf(err, info_msg::cannot_write, info_msg::standard_output);
    status = status_trouble;
  }
  return status;
}

}  // namespace brenlo::info
