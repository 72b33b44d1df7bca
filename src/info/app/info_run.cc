#include "app/info_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/app_messages.h"
#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "checks/address_check.h"
#include "checks/against.h"
#include "checks/check_messages.h"
#include "checks/chip_size.h"
#include "checks/lane_check.h"
#include "checks/releases.h"
#include "checks/test_pattern.h"
#include "diagnosis/image_lanes.h"
#include "diagnosis/lane_diagnosis.h"
#include "export/elf_file.h"
#include "extract/extractor.h"
#include "platform/file_kind.h"
#include "platform/whole_output.h"
#include "report/diff_printer.h"
#include "report/json_printer.h"
#include "report/summary.h"
#include "report/svg_picture.h"
#include "report/text_printer.h"
#include "walk/fill_in.h"
#include "walk/findings.h"
#include "walk/image.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"
#include "walk/run_files.h"
#include "walk/walk_messages.h"
#include "where/address_lookup.h"
#include "where/disassembly.h"
#include "where/sym_files.h"
#include "where/text_addresses.h"

namespace brenlo::info {

namespace {

// The inputs by their part: the image, the lane of even bytes, the lane of
// odd bytes.
struct inputs {
  std::unique_ptr<input_file> image, upper, lower;

  // In the order the summary lists them.
  std::vector<input_file*> all() const {
    std::vector<input_file*> files;
    for (const auto* file : {&image, &upper, &lower}) {
      if (*file != nullptr) files.push_back(file->get());
    }
    return files;
  }
  // The chip read back as a lane; null where it was not given.
  input_file* chip(lane which) const { return which == lane::upper ? upper.get() : lower.get(); }
  bool any_chip() const { return upper != nullptr || lower != nullptr; }
  bool both_chips() const { return upper != nullptr && lower != nullptr; }
  // Of one chip given without the other, the lane it was given as.
  std::optional<lane> one_chip() const {
    if (both_chips() || !any_chip()) return std::nullopt;
    return upper != nullptr ? lane::upper : lane::lower;
  }
  // One chip and no image: there is no image to make.
  bool chip_alone() const { return image == nullptr && one_chip().has_value(); }
};

// The file of a lane: the first of its reads where there are several.
const std::string& first_read(const std::vector<std::string>& reads, const std::string& path) {
  return reads.size() > 1 ? reads.front() : path;
}

// Why everything printed did not reach standard output; none when it did.
// errno is cleared before the printing, so that what it holds here is the
// failed write's.
std::optional<std::string> output_trouble(std::FILE* out) {
  if (std::fflush(out) == 0 && std::ferror(out) == 0) return std::nullopt;
  return fill_in(info_msg::cannot_write, info_msg::standard_output,
                 std::strerror(write_error(out)));
}

// Lanes given by their names are told apart by their extension (.UPR,
// .LWR), in any case; anything else is the image.
bool sort_inputs(const info_options& options, inputs& found) {
  const auto place = [](std::unique_ptr<input_file>& slot, const std::string& path) {
    if (slot != nullptr) return false;
    slot = std::make_unique<input_file>(path);
    return true;
  };
  for (const std::string& path : options.inputs) {
    const image_part part =
        path == standard_input_path ? image_part::image : part_by_name(path.c_str());
    std::unique_ptr<input_file>& slot = part == image_part::upper_lane   ? found.upper
                                        : part == image_part::lower_lane ? found.lower
                                                                         : found.image;
    if (!place(slot, path)) return false;
  }
  // Several reads of one chip are voted on, as one lane.
  const auto place_reads = [&place](std::unique_ptr<input_file>& slot,
                                    const std::vector<std::string>& paths) {
    if (paths.size() == 1) return place(slot, paths.front());
    if (slot != nullptr) return false;
    std::vector<std::unique_ptr<input_file>> reads;
    std::string name;
    for (const std::string& path : paths) {
      reads.push_back(std::make_unique<input_file>(path));
      name += (name.empty() ? "" : info_msg::reads_between) + path;
    }
    slot = std::make_unique<input_file>(name, std::move(reads));
    return true;
  };
  if (!options.upper.empty() && !place_reads(found.upper, options.upper)) return false;
  if (!options.lower.empty() && !place_reads(found.lower, options.lower)) return false;
  // The image alone, or with one chip or both; both lanes alone; one chip
  // alone only against the releases.
  if (found.image != nullptr || found.both_chips()) return true;
  return found.any_chip() && !options.releases.empty();
}

// What takes the image, which one chip alone does not make.
bool needs_image(const info_options& options) {
  return !options.where_order.empty() || !options.where_in.empty() || options.export_to ||
         !options.extract_folder.empty() || !options.against.empty() || !options.svg.empty();
}

std::string sym_fault_text(const sym_file_fault& f) {
  if (f.trouble.line == 0)
    return fill_in(info_msg::cannot_read, f.path.c_str(), f.trouble.what.c_str());
  return fill_in(info_msg::not_a_listing, f.path.c_str(), f.trouble.line, f.trouble.what.c_str());
}

std::string against_trouble_text(const against_trouble& trouble) {
  if (trouble.what == against_trouble::no_match)
    return fill_in(info_msg::no_match, trouble.path.c_str());
  return fill_in(info_msg::cannot_read, trouble.path.c_str(), trouble.reason.c_str());
}

// One run: its inputs, the image they make, and what it finds. Each step
// is a function of what the steps before it made.
class info_run {
 public:
  info_run(const info_options& options, std::FILE* out, std::FILE* err)
      : options_(options), out_(out), err_(err) {}

  int run();

 private:
  // Before anything is read of the image: the outputs, the inputs, the
  // texts and listings --where reads, the --against files, the -x folder.
  bool prepare();
  bool expand_against();
  bool place_inputs();
  bool check_outputs();
  bool open_inputs();
  bool read_where_in();
  bool read_given_listings();
  bool open_against();
  bool prepare_extraction();
  bool read_releases();
  // The addresses of -w, then those of each --where-in text in the order
  // met.
  std::vector<std::uint32_t> asked() const;
  // Whether listings are read: for --where, and for the symbols of
  // --export elf.
  bool reads_listings() const;
  // The folder listings are looked for in beside the image (or the lanes).
  std::string folder_beside() const;

  void read_image();
  void check_image();
  void gather_summary();
  void diagnose();
  void diagnose_alone();
  void say_lanes_swapped();
  void report_unstable(const input_file& lane_file, lane which, lane_report& report);
  void identify_release();
  void disassemble();
  void look_up();
  void place_where_in(std::size_t first);
  void export_image_bytes();
  elf_image elf_of_image();
  // A program's listing as --where finds it (none for a file, or one not
  // found or unfit), looked for once for each record.
  const symbol_table* listing_of(const record_info& record);
  std::unordered_map<std::uint64_t, std::shared_ptr<const symbol_table>> listings_;
  std::uint64_t picture_chip_bytes() const;
  void draw_picture();
  void print_listing();
  int status();

  // An output in the folder -x filled, over a file it extracted: refused.
  bool over_extracted(const std::string& output);
  // What kept the run from its answer (status 2), and what only explains
  // it: each a line for standard error.
  // An image to verify the lanes against: one given, or the test pattern
  // the lanes were told to hold.
  bool against_image() const { return files_.image != nullptr || !pattern_.empty(); }
  // The lanes alone hold the test pattern of a part: its image, to verify
  // them against.
  bool take_pattern();
  void trouble(std::string text) { said_.push_back({std::move(text), true}); }
  // Where one chip was given: that the other was not, and this one is all
  // that is verified.
  std::string not_given_text(lane given) const {
    return fill_in(info_msg::chip_not_given, chip_name(other_lane(given)),
                   files_.chip(given)->path().c_str());
  }
  void notice(std::string text) { said_.push_back({std::move(text), false}); }

  const info_options& options_;
  std::FILE* out_;
  std::FILE* err_;

  inputs files_;
  input_set read_;                          // every input read, so that none is read twice
  std::vector<std::string> against_paths_;  // --against's words expanded
  std::unique_ptr<against_check> against_;
  std::unique_ptr<extractor> extract_;
  run_files run_files_;                                // every file read and written
  std::vector<std::unique_ptr<input_file>> releases_;  // --releases, each image read
  std::vector<release_image> release_images_;          // and its records
  std::vector<given_sym_file> given_listings_;
  std::vector<std::string> listing_folders_;
  std::unique_ptr<sym_finder> symbols_;
  // The texts of --where-in and the addresses met in each, in order.
  std::vector<std::string> where_in_texts_;
  std::vector<std::vector<text_address>> where_in_addresses_;

  merged_lanes lanes_;                         // the lanes alone, merged: the image
  lane_rest lanes_rest_;                       // what the longer lane holds behind the shorter
  bool lanes_swapped_ = false;                 // the lanes alone, given the other way round
  bool both_orders_tried_ = false;             // and both orders were walked
  input_bytes pattern_;                        // the test pattern the lanes hold, if they do
  std::optional<std::uint64_t> pattern_chip_;  // and the chips' size
  image image_;
  findings found_;
  bool lanes_differ_ = false;
  summary facts_;
  std::vector<lane_bins> picture_bins_;
  // For standard error, in the order met.
  struct said_line {
    std::string text;
    bool trouble;
  };
  std::vector<said_line> said_;
};

int info_run::run() {
  if (!prepare()) return status();
  read_image();
  check_image();
  gather_summary();
  if (against_image() && files_.any_chip()) diagnose();
  if (lanes_swapped_) {
    say_lanes_swapped();
  } else if (!against_image() && files_.both_chips() && found_.any_fault()) {
    diagnose_alone();
  }
  if (!against_image()) {
    // No image to tell which read is right: the unstable bytes are said
    // all the same, a fault where the reads tie.
    for (const lane which : {lane::upper, lane::lower}) {
      lane_report unused;
      if (const input_file* chip = files_.chip(which)) report_unstable(*chip, which, unused);
    }
  }
  if (!releases_.empty()) identify_release();
  if (symbols_ != nullptr && (!options_.where_order.empty() || !options_.where_in.empty())) {
    look_up();
    if (options_.disassemble) disassemble();
  }
  if (options_.export_to) export_image_bytes();
  if (!options_.svg.empty()) draw_picture();
  print_listing();
  return status();
}

// Every input and output is checked before anything is printed; a step
// that fails has said why.
bool info_run::prepare() {
  return (options_.against.empty() || expand_against()) && place_inputs() && check_outputs() &&
         open_inputs() && (options_.where_in.empty() || read_where_in()) &&
         (!reads_listings() || read_given_listings()) &&
         (options_.against.empty() || open_against()) &&
         (options_.releases.empty() || read_releases()) &&
         (options_.extract_folder.empty() || prepare_extraction());
}

// The images of --releases, each read whole now: a folder gives the
// images among its files, told by their bytes, in brenlo's order; a file
// named is an image, or refused.
bool info_run::read_releases() {
  for (const std::string& word : options_.releases) {
    std::vector<std::string> paths;
    int error = 0;
    if (!files_named(word, paths, error)) {
      trouble(fill_in(info_msg::cannot_read, word.c_str(), std::strerror(error)));
      return false;
    }
    const bool folder = kind_of(word.c_str()) == path_kind::folder;
    bool any_image = false;
    for (const std::string& path : paths) {
      auto file = std::make_unique<input_file>(path);
      if (!file->open(&read_)) {
        trouble(fill_in(info_msg::cannot_read, path.c_str(), file->reason().c_str()));
        return false;
      }
      auto image = release_image_of(path, file->bytes(), options_.fill);
      if (!image && !folder) {
        trouble(fill_in(info_msg::release_not_an_image, path.c_str()));
        return false;
      }
      if (!image) continue;
      any_image = true;
      // The same file given again (a folder and a file in it, under any
      // spelling) was read once: it is one release, not two alike.
      const bool again = std::any_of(
          releases_.begin(), releases_.end(),
          [&file](const auto& known) { return known->bytes().data() == file->bytes().data(); });
      if (again) continue;
      release_images_.push_back(std::move(*image));
      releases_.push_back(std::move(file));
    }
    // A folder of no image would leave the chips unanswered.
    if (!any_image) {
      trouble(fill_in(info_msg::no_release_in_folder, word.c_str()));
      return false;
    }
  }
  return true;
}

bool info_run::place_inputs() {
  if (!sort_inputs(options_, files_)) {
    trouble(std::string(info_msg::bad_inputs) + info_msg::usage);
    return false;
  }
  if (files_.chip_alone() && needs_image(options_)) {
    trouble(std::string(info_msg::one_chip_needs_image) + info_msg::usage);
    return false;
  }
  return true;
}

bool info_run::open_inputs() {
  if (options_.chip_size) {
    // An input read from a stream (standard input, a FIFO, a device) is
    // read up to one byte more than the chips hold: enough to tell an
    // input that is too large, and an endless stream ends there.
    const std::uint64_t chip = *options_.chip_size;
    if (files_.image != nullptr) files_.image->limit_to(2 * chip + 1, true);
    if (files_.upper != nullptr) files_.upper->limit_to(chip + 1, true);
    if (files_.lower != nullptr) files_.lower->limit_to(chip + 1, true);
  }
  // A stream given twice cannot be read for both: refused before any
  // input is opened.
  std::vector<std::string> read = options_.inputs;
  for (const std::vector<std::string>* more :
       {&options_.upper, &options_.lower, &options_.where_in, &options_.releases}) {
    read.insert(read.end(), more->begin(), more->end());
  }
  if (const auto twice = stream_given_twice(read)) {
    trouble(fill_in(info_msg::stream_given_twice, (*twice)[0].c_str(), (*twice)[1].c_str()) +
            info_msg::usage);
    return false;
  }
  for (input_file* file : files_.all()) {
    if (!file->open(&read_)) {
      trouble(fill_in(info_msg::cannot_read, file->path().c_str(), file->reason().c_str()));
      return false;
    }
  }
  return true;
}

// Each text of --where-in read whole, once; its lines are printed from
// these bytes with their answers.
bool info_run::read_where_in() {
  for (const std::string& path : options_.where_in) {
    for (const input_file* input : files_.all()) {
      if (path == standard_input_path && input->path() == standard_input_path) {
        trouble(std::string(info_msg::where_in_and_image_from_stdin) + info_msg::usage);
        return false;
      }
    }
    input_file text(path);
    if (!text.open(&read_)) {
      trouble(fill_in(info_msg::cannot_read, path.c_str(), text.reason().c_str()));
      return false;
    }
    std::string bytes(text.bytes().begin(), text.bytes().end());
    where_in_addresses_.push_back(find_text_addresses(bytes));
    where_in_texts_.push_back(std::move(bytes));
  }
  return true;
}

bool info_run::reads_listings() const {
  return !options_.where_order.empty() || !options_.where_in.empty() ||
         (options_.export_to && options_.export_to->elf);
}

std::string info_run::folder_beside() const {
  // Of several reads of a chip, the first one's folder.
  const std::string& path = files_.image != nullptr ? files_.image->path()
                            : files_.upper != nullptr
                                ? first_read(options_.upper, files_.upper->path())
                                : first_read(options_.lower, files_.lower->path());
  return path == standard_input_path ? std::string()
                                     : std::string(path.c_str(), last_component(path.c_str()));
}

std::vector<std::uint32_t> info_run::asked() const {
  std::vector<std::uint32_t> asked(options_.where.begin(), options_.where.end());
  for (const auto& met : where_in_addresses_) {
    for (const text_address& a : met) asked.push_back(a.address);
  }
  return asked;
}

// The listings --where reads: the files given (read here, once, so that one
// that is not brenlo's is said before anything is printed), then the
// folders given, then the image's own folder.
bool info_run::read_given_listings() {
  for (const std::string& path : options_.symbols) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      listing_folders_.push_back(path);
      continue;
    }
    auto table = std::make_shared<symbol_table>();
    if (const auto trouble_read = read_sym_file(path, *table)) {
      trouble(sym_fault_text({path, *trouble_read}));
      return false;
    }
    given_listings_.push_back({path, std::move(table)});
  }
  listing_folders_.push_back(folder_beside());
  symbols_ = std::make_unique<sym_finder>(given_listings_, listing_folders_);
  return true;
}

bool info_run::expand_against() {
  if (const auto found = expand_sources(options_.against, against_paths_)) {
    trouble(against_trouble_text(*found));
    return false;
  }
  return true;
}

bool info_run::open_against() {
  against_ = std::make_unique<against_check>();
  if (const auto found = against_->open(against_paths_)) {
    trouble(against_trouble_text(*found));
    return false;
  }
  return true;
}

// No output is a file the run reads or another output: such a run is
// refused before anything is read or written. The files -x writes are
// checked as it writes them, and the outputs against those once it has.
bool info_run::check_outputs() {
  std::vector<std::string> outputs;
  if (options_.export_to) outputs = export_paths(*options_.export_to);
  if (!options_.svg.empty()) outputs.push_back(options_.svg);
  if (outputs.empty() && options_.extract_folder.empty()) return true;
  for (const std::vector<std::string>* read :
       {&options_.inputs, &options_.upper, &options_.lower, &options_.where_in,
        static_cast<const std::vector<std::string>*>(&against_paths_)}) {
    for (const std::string& path : *read) run_files_.read(path);
  }
  for (const std::string& path : options_.releases) run_files_.read_each(path);
  for (const std::string& path : options_.symbols) {
    run_files_.read(path);
    if (kind_of(path.c_str()) == path_kind::folder) run_files_.read_listings_in(path);
  }
  if (reads_listings()) run_files_.read_listings_in(folder_beside());
  for (const std::string& output : outputs) {
    const auto clash = run_files_.write(output);
    if (!clash) continue;
    const std::string& other = clash->other;
    switch (clash->what) {
      case output_clash::kind::input:
        trouble(fill_in(info_msg::output_is_input, output.c_str(), other.c_str()));
        break;
      case output_clash::kind::listing:
        trouble(fill_in(info_msg::output_is_listing, output.c_str(), other.c_str()));
        break;
      case output_clash::kind::output:
        trouble(fill_in(info_msg::output_twice, output.c_str(), other.c_str()));
        break;
    }
    return false;
  }
  return true;
}

// An output checked once the walk has extracted the records: none is
// written over a file the run extracted.
bool info_run::over_extracted(const std::string& output) {
  if (!run_files_.extracted_at(output)) return false;
  trouble(fill_in(info_msg::output_extracted, output.c_str()));
  return true;
}

bool info_run::prepare_extraction() {
  extract_ = std::make_unique<extractor>(options_.extract_folder, options_.force, run_files_);
  if (!extract_->prepare()) {
    trouble(fill_in(info_msg::cannot_make_folder, options_.extract_folder.c_str()));
    return false;
  }
  return true;
}

// The image: the image file's bytes, or else the lanes merged. Lanes alone
// that walk as no sound image but do merged the other way round were given
// swapped: the image of the right order is walked.
void info_run::read_image() {
  const unsigned char fill = options_.fill;
  if (files_.image != nullptr) {
    image_.bytes = files_.image->bytes();
    image_.walked = walk_records(image_.bytes, fill, found_);
  } else if (files_.chip_alone()) {
    // One chip alone makes no image: only the releases tell what it holds.
    return;
  } else if (take_pattern()) {
    image_.bytes = pattern_;
    image_.walked = walk_records(image_.bytes, fill, found_);
  } else {
    lanes_ = merge_lane_bytes(files_.upper->bytes(), files_.lower->bytes(), fill);
    image_.walked = walk_records(lanes_.bytes, fill, found_);
    if (image_.records().empty() || found_.any_fault()) {
      both_orders_tried_ = true;
      merged_lanes other = merge_lane_bytes(files_.lower->bytes(), files_.upper->bytes(), fill);
      findings other_found;
      walked_records other_walked = walk_records(other.bytes, fill, other_found);
      if (!other_walked.records.empty() && !other_found.any_fault()) {
        std::swap(files_.upper, files_.lower);
        lanes_ = std::move(other);
        image_.walked = std::move(other_walked);
        found_ = std::move(other_found);
        lanes_swapped_ = true;
      }
    }
    image_.bytes = lanes_.bytes;
  }
  if (files_.both_chips()) {
    lanes_rest_ = rest_of_lanes(files_.upper->bytes(), files_.lower->bytes(), fill);
  }
  image_.start = decide_start(image_.records(), options_.start_address);
}

bool info_run::take_pattern() {
  const std::size_t upper = files_.upper->bytes().size(), lower = files_.lower->bytes().size();
  // Chips of a part: --chip, or lanes that are both the size of one.
  const std::uint64_t chip =
      options_.chip_size.value_or(upper == lower && !part_of_size(upper).empty() ? upper : 0);
  if (chip == 0 || upper != chip || lower != chip) return false;
  input_bytes pattern = make_pattern_image(chip);
  if (!holds_pattern(pattern, files_.upper->bytes(), files_.lower->bytes())) return false;
  pattern_ = std::move(pattern);
  pattern_chip_ = chip;
  return true;
}

// The checks, each a function of the image; a record's faults are printed
// before it in the order they are made here.
void info_run::check_image() {
  const std::vector<record_info>& records = image_.records();
  const walk_totals& totals = image_.totals();
  check_addresses(records, image_.start, found_);
  if (against_image() && files_.both_chips()) {
    lanes_differ_ = check_lanes(image_.bytes, files_.upper->bytes(), files_.lower->bytes(), records,
                                options_.fill, found_);
  } else if (const auto one = files_.one_chip(); one && against_image()) {
    const input_file& chip = *files_.chip(*one);
    lanes_differ_ =
        check_lane(image_.bytes, chip.bytes(), *one, chip.path(), records, options_.fill, found_);
  }
  if (files_.both_chips()) {
    check_lane_lengths(lanes_rest_, {files_.upper->path(), files_.lower->path()}, found_);
  }
  // One chip given: the other is said, and its lane is not verified.
  if (const auto one = files_.one_chip()) {
    found_.warning(image_offset_of(other_lane(*one), 0), not_given_text(*one));
  }
  if (against_ != nullptr) against_->check(image_, found_);
  if (extract_ != nullptr) extract_->extract(image_, found_);
  if (!files_.chip_alone()) check_some_record(totals, found_);
  if (options_.chip_size) {
    std::vector<lane_file_size> lane_files;
    for (const lane which : {lane::upper, lane::lower}) {
      if (const input_file* chip = files_.chip(which)) {
        lane_files.push_back({chip->path(), chip->bytes().size()});
      }
    }
    chip_fit fit = check_chip(*options_.chip_size, totals.image_bytes, lane_files, found_);
    // One chip alone makes no image to fit the chips or to sum: only its
    // size is checked.
    if (!files_.chip_alone()) {
      sum_chips(image_.bytes, *options_.chip_size, fit.sums);
      facts_.chip = fit;
    }
    const std::uint64_t both = 2 * *options_.chip_size;
    // A file's size is checked above; a stream was cut at one byte more.
    if (files_.image != nullptr && files_.image->stream() && files_.image->bytes().size() > both) {
      found_.fault(both, fill_in(info_msg::image_larger_than_chips, files_.image->path().c_str(),
                                 number(both)));
    }
  }
}

void info_run::gather_summary() {
  const walk_totals& totals = image_.totals();
  facts_.records = totals.records;
  facts_.image_bytes = totals.image_bytes;
  facts_.erased_tail = totals.erased_tail;
  facts_.start = image_.start.address;
  facts_.start_from = image_.start.from;
  facts_.start_program = image_.start.program;
  facts_.end = image_.start.address_of(totals.image_bytes);
  facts_.contents_verified = against_image();
  facts_.image_made = !files_.chip_alone();
  if (!pattern_.empty()) facts_.pattern_chip = *pattern_chip_;
  // What a programmer shows of each input, where the summary is printed.
  if (options_.json || !options_.quiet) {
    for (const input_file* file : files_.all()) {
      facts_.inputs.push_back({file->path(), sums_of(file->bytes())});
    }
  }
  if (against_ != nullptr && against_->unreadable()) {
    facts_.unreadable.push_back({against_->unreadable()->path, against_->unreadable()->reason});
  }
}

// The image and its lanes (or the one chip given): why they differ, where
// they do.
void info_run::diagnose() {
  lanes_report diagnosis;
  bool tied = false;
  std::uint64_t first_tie = ~std::uint64_t{0};
  for (const lane which : {lane::upper, lane::lower}) {
    lane_report& report = which == lane::upper ? diagnosis.upper : diagnosis.lower;
    const input_file* chip = files_.chip(which);
    if (chip == nullptr) {
      report.given = false;
      continue;
    }
    report = sound_lane(chip->path());
    // Reads of a chip that tie on a bit leave it unknown: the lane differs.
    const read_votes& votes = chip->votes();
    if (votes.tied_bytes > 0) {
      tied = true;
      first_tie = std::min(first_tie, image_offset_of(which, votes.tied_first));
    }
  }
  if (tied && !lanes_differ_) found_.fault(first_tie, info_msg::lanes_differ);
  // A lane longer than the other and not erased there: why, too (a chip
  // read as a larger part).
  if (lanes_differ_ || tied || lanes_rest_.not_erased) {
    if (!options_.svg.empty()) {
      const std::uint64_t bin = picture_bin_bytes(picture_chip_bytes());
      picture_bins_.assign(2, lane_bins(bin, picture_bins));
    }
    lane_bins* bins = picture_bins_.empty() ? nullptr : picture_bins_.data();
    const image_lanes lanes = split_image(image_.bytes, image_.totals().image_bytes);
    if (const auto one = files_.one_chip()) {
      (*one == lane::upper ? diagnosis.upper : diagnosis.lower) =
          diagnose_lane(lanes, image_.records(), *files_.chip(*one), *one, options_.fill, true,
                        bins == nullptr ? nullptr : bins + parity_of(*one));
    } else {
      diagnose_lanes(lanes, image_.records(), *files_.upper, *files_.lower, options_.fill,
                     diagnosis, bins);
    }
  }
  for (const lane which : {lane::upper, lane::lower}) {
    if (const input_file* chip = files_.chip(which)) {
      report_unstable(*chip, which, which == lane::upper ? diagnosis.upper : diagnosis.lower);
    }
  }
  // The test pattern names its part too.
  diagnosis.chip_bytes = options_.chip_size.value_or(pattern_chip_.value_or(0));
  facts_.lanes = diagnosis;
}

// The lanes alone walk as no sound image: what needs no image to tell.
void info_run::diagnose_alone() {
  lanes_report alone{sound_lane(files_.upper->path()), sound_lane(files_.lower->path())};
  // Where both orders were walked already, they are not walked again.
  diagnose_lanes_alone(*files_.upper, *files_.lower, image_.totals().image_bytes, options_.fill,
                       !both_orders_tried_, alone);
  alone.chip_bytes = options_.chip_size.value_or(0);
  if (alone.upper.cause || alone.lower.cause) facts_.lanes = alone;
}

// The lanes alone were given the other way round: a fault, each lane's
// cause, named as given (the upper file holds the odd bytes).
void info_run::say_lanes_swapped() {
  lanes_report swapped{sound_lane(files_.lower->path()), sound_lane(files_.upper->path())};
  swapped.upper.cause = lane_cause{cause_kind::swapped};
  swapped.upper.cause->holds = lane::lower;
  swapped.lower.cause = lane_cause{cause_kind::swapped};
  swapped.lower.cause->holds = lane::upper;
  found_.fault(0, fill_in(info_msg::lanes_given_swapped, files_.lower->path().c_str(),
                          files_.upper->path().c_str()));
  facts_.lanes = swapped;
}

// Several reads of a chip: the bytes they disagree on, a warning where the
// lane as voted agrees with the image (read it again), else a fault.
void info_run::report_unstable(const input_file& lane_file, lane which, lane_report& report) {
  const read_votes& votes = lane_file.votes();
  report.reads = votes.reads;
  for (const read_votes::short_read& cut : votes.short_reads) {
    found_.fault(image_offset_of(which, cut.bytes),
                 fill_in(info_msg::read_cut_short, cut.path.c_str(),
                         counted(info_msg::n_bytes, cut.bytes).c_str(),
                         counted(info_msg::n_bytes, votes.longest).c_str()));
  }
  if (votes.unstable_bytes == 0) return;
  report.unstable_bytes = votes.unstable_bytes;
  report.unstable_first = image_offset_of(which, votes.unstable_first);
  report.unstable_bits = votes.unstable_bits;
  std::string what =
      fill_in(info_msg::unstable_bytes[votes.unstable_bytes == 1 ? 0 : 1], lane_file.path().c_str(),
              number(votes.unstable_bytes), number(votes.reads), votes.unstable_bits);
  const bool proven = against_image() ? report.differing_bytes == 0 : votes.tied_bytes == 0;
  if (proven) {
    found_.warning(report.unstable_first, std::move(what));
  } else {
    found_.fault(report.unstable_first, std::move(what));
  }
}

// Which of the --releases images each chip holds; the chips' size for
// the sums: --chip, or the longer chip read.
void info_run::identify_release() {
  release_chips chips;
  // The chips as given, even where they were given the other way round.
  chips.chips[0] = lanes_swapped_ ? files_.lower.get() : files_.upper.get();
  chips.chips[1] = lanes_swapped_ ? files_.upper.get() : files_.lower.get();
  std::uint64_t longer = 0;
  for (const input_file* chip : chips.chips) {
    if (chip != nullptr) longer = std::max<std::uint64_t>(longer, chip->bytes().size());
  }
  chips.chip_bytes = options_.chip_size.value_or(longer);
  chips.part_bytes = options_.chip_size.value_or(0);
  chips.fill = options_.fill;
  chips.with_sums = options_.json || !options_.quiet;
  facts_.releases = identify_releases(release_images_, chips, found_);
}

void info_run::look_up() {
  const std::vector<std::uint32_t> addresses = asked();
  address_lookup lookup(addresses, image_.start.address, *symbols_, options_.where_symbols);
  lookup.look_up(image_.records());
  if (const auto& fault = symbols_->fault()) trouble(sym_fault_text(*fault));
  facts_.symbols_missing = lookup.symbols_missing();
  for (const auto& [program, path] : lookup.symbols_unfit()) {
    facts_.symbols_unfit.push_back({program, path});
  }
  for (const given_sym_file& given : given_listings_) {
    if (!given.used) facts_.symbols_unused.push_back(given.path);
  }
  if (options_.where_symbols.empty()) {
    facts_.where = lookup.take_answers(addresses);
    place_where_in(options_.where.size());
    return;
  }
  // Each symbol is the address it names in every program that has it, and
  // is answered as that address is, with every place it has: so -w NAME
  // and -w HEX agree, at the end of a section too. The records are looked
  // up again for them all.
  std::vector<std::uint32_t> again_asked;
  std::vector<const symbol_query*> query_of;  // by answer; none for an address
  auto next_address = options_.where.begin();
  std::size_t next_symbol = 0;
  for (const bool is_symbol : options_.where_order) {
    if (!is_symbol) {
      again_asked.push_back(*next_address++);
      query_of.push_back(nullptr);
      continue;
    }
    const std::size_t q = next_symbol++;
    const symbol_query& query = options_.where_symbols[q];
    const std::vector<where_answer>& found = lookup.symbol_answers()[q];
    if (lookup.query_passes_end(q)) {
      trouble(fill_in(info_msg::symbol_passes_end, query.word.c_str()));
    } else if (found.empty()) {
      if (query.program.empty() || !lookup.query_program_listed(q)) {
        trouble(fill_in(info_msg::no_such_symbol, query.word.c_str(), query.name.c_str()));
      } else {
        trouble(fill_in(info_msg::program_lacks_symbol, query.word.c_str(), query.program.c_str(),
                        query.name.c_str()));
      }
    }
    // One answer for each address (programs whose symbol lies at the
    // same address, as data symbols may, share it).
    std::vector<std::uint32_t> seen;
    for (const where_answer& a : found) {
      if (std::find(seen.begin(), seen.end(), a.address) != seen.end()) continue;
      seen.push_back(a.address);
      again_asked.push_back(a.address);
      query_of.push_back(&query);
    }
  }
  const std::size_t where_count = again_asked.size();
  for (const auto& met : where_in_addresses_) {
    for (const text_address& a : met) again_asked.push_back(a.address);
  }
  address_lookup again(again_asked, image_.start.address, *symbols_);
  again.look_up(image_.records());
  facts_.where = again.take_answers(again_asked);
  for (std::size_t k = 0; k < where_count; ++k) {
    const symbol_query* query = query_of[k];
    if (query == nullptr) continue;
    where_answer& answer = facts_.where.answers[k];
    // The answers of one query share its names.
    if (k > 0 && query_of[k - 1] == query) {
      answer.query = facts_.where.answers[k - 1].query;
      answer.cut = facts_.where.answers[k - 1].cut;
      continue;
    }
    answer.query = facts_.where.add_name(query->word);
    if (query->cut) answer.cut = facts_.where.add_name(query->name);
  }
  place_where_in(where_count);
}

// The answers of each --where-in text, from first on: where each address
// stands in its text.
void info_run::place_where_in(std::size_t first) {
  std::vector<where_answer>& answers = facts_.where.answers;
  for (std::size_t i = 0, k = first; i < where_in_texts_.size(); ++i) {
    const std::vector<text_address>& met = where_in_addresses_[i];
    facts_.where_in.push_back({&where_in_texts_[i], k, met.size()});
    for (const text_address& a : met) {
      answers[k].line = a.line;
      answers[k].length = a.length;
      answers[k++].column = a.column;
    }
  }
}

// The image's bytes in a programmer's format, once the checks have found
// them sound.
void info_run::export_image_bytes() {
  const export_request& request = *options_.export_to;
  const std::vector<std::string> paths = export_paths(request);
  for (const std::string& path : paths) {
    if (over_extracted(path)) return;
  }
  if (found_.any_fault()) {
    notice(fill_in(info_msg::not_exported, paths.front().c_str()));
    return;
  }
  export_facts facts;
  facts.start = image_.start.address;
  facts.extent = image_.totals().image_bytes;
  facts.text = image_.start.first_text;
  const input_file& named = files_.image != nullptr ? *files_.image : *files_.upper;
  facts.name = base_name(named.path().c_str());
  if (files_.image != nullptr) {
    // The lanes brenlo -s writes beside the image.
    const std::string stem = facts.name.substr(0, facts.name.find('.'));
    facts.lane_names[0] = stem + "." + upper_lane_extension;
    facts.lane_names[1] = stem + "." + lower_lane_extension;
  } else {
    facts.lane_names[0] = base_name(first_read(options_.upper, files_.upper->path()).c_str());
    facts.lane_names[1] = base_name(first_read(options_.lower, files_.lower->path()).c_str());
  }
  const auto failed = request.elf ? export_elf(request.path, facts, elf_of_image())
                                  : export_image(request, facts, image_.bytes);
  if (!failed) return;
  switch (failed->what) {
    case export_trouble::kind::out_of_range:
      trouble(fill_in(info_msg::export_out_of_range, failed->path.c_str()));
      break;
    case export_trouble::kind::unwritable:
      trouble(fill_in(info_msg::cannot_write, failed->path.c_str(), failed->reason.c_str()));
      break;
  }
}

// Each answer's address in a program's text: the instructions around it,
// decoded from the nearest symbol below it.
void info_run::disassemble() {
  const where_answers& where = facts_.where;
  const std::vector<record_info>& records = image_.records();
  m68k_decoder decoder;
  if (!decoder.failure().empty())
    trouble(fill_in(info_msg::decoder_unavailable, decoder.failure().c_str()));
  for (const where_answer& answer : where.answers) {
    std::optional<disassembly> found;
    for (const place& p : where.places_of(answer)) {
      if (p.part != place_part::text || !p.stored) continue;
      const record_info& record = records[record_at(records, p.image_offset)];
      const converted_fields& program = record.program;
      const std::uint32_t text_base = program.bases.text;
      // The text as the record's body holds it, never past the body's end.
      const std::span<const unsigned char> text =
          image_.bytes.subspan(record.offset + record_text_offset, stored_parts_of(record).text);
      const symbol_table* table = listing_of(record);
      const auto names = [table, &program](std::uint32_t value, bool begins) -> std::string {
        if (table == nullptr) return {};
        // A symbol of that value: of the text first, then data, bss, constants.
        for (const unsigned bits : {section_text, section_data, section_bss, 0u}) {
          const symbol* s = symbol_table::at_or_below(table->section(bits), value);
          if (s != nullptr && s->value == value) return s->name;
          if (begins) return {};
        }
        // Inside a symbol of the text, or of the data and bss behind 800.
        const bool in_text =
            value >= program.bases.text && value - program.bases.text < program.lengths.text;
        const bool in_data =
            value >= program.bases.data &&
            value - program.bases.data < program.lengths.data + program.lengths.bss;
        if (!in_text && !in_data) return {};
        const symbol* near = nullptr;
        static constexpr unsigned text_sections[] = {section_text};
        static constexpr unsigned data_sections[] = {section_data, section_bss};
        for (const unsigned bits : in_text ? std::span<const unsigned>(text_sections)
                                           : std::span<const unsigned>(data_sections)) {
          const symbol* s = symbol_table::at_or_below(table->section(bits), value);
          if (s != nullptr && (near == nullptr || s->value > near->value)) near = s;
        }
        if (near == nullptr) return {};
        return fill_in("%s+%x", near->name, value - near->value);
      };
      const std::uint32_t from = p.has_symbol ? p.symbol.value : text_base;
      found =
          decoder.around(text, text_base, from, text_base + p.offset, *options_.disassemble, names);
      break;
    }
    facts_.disassembled.push_back(std::move(found));
  }
}

const symbol_table* info_run::listing_of(const record_info& record) {
  if (!record.is_program || symbols_->fault()) return nullptr;
  const auto [known, added] = listings_.try_emplace(record.offset);
  if (added) {
    program_symbols found = symbols_->find(record);
    if (!found.unfit) known->second = std::move(found.table);
  }
  return known->second.get();
}

// The image with each program's listing, as --where finds them, for the
// ELF file.
elf_image info_run::elf_of_image() {
  elf_image elf;
  elf.bytes = image_.bytes;
  elf.records = &image_.records();
  for (const record_info& record : image_.records()) elf.listings.push_back(listing_of(record));
  if (const auto& fault = symbols_->fault()) trouble(sym_fault_text(*fault));
  return elf;
}

// Along each band of the picture: the chip with --chip, else as far as the
// image's lanes or the lane files reach.
std::uint64_t info_run::picture_chip_bytes() const {
  if (options_.chip_size) return *options_.chip_size;
  std::uint64_t bytes = 0;
  if (files_.image != nullptr) bytes = lane_offset(files_.image->bytes().size() + 1);
  for (const lane which : {lane::upper, lane::lower}) {
    if (const input_file* chip = files_.chip(which)) {
      bytes = std::max<std::uint64_t>(bytes, chip->bytes().size());
    }
  }
  return bytes;
}

// The picture of the two chips, once the diagnosis has marked the lanes.
void info_run::draw_picture() {
  if (over_extracted(options_.svg)) return;
  if (!facts_.unreadable.empty()) return;
  picture facts;
  facts.chip_bytes = picture_chip_bytes();
  facts.part_bytes = options_.chip_size.value_or(0);
  const picture_records records = records_pictured(image_.records());
  facts.records = &records;
  // Sound lanes differ nowhere: no bins were needed to say so.
  if (against_image() && files_.any_chip() && picture_bins_.empty()) {
    picture_bins_.assign(2, lane_bins(picture_bin_bytes(facts.chip_bytes), picture_bins));
  }
  if (!picture_bins_.empty()) facts.bins = picture_bins_.data();
  // A single read marks no unstable byte: its bins stay empty or 0.
  for (const lane which : {lane::upper, lane::lower}) {
    input_file* file = files_.chip(which);
    if (file == nullptr) continue;
    file->count_unstable_in_bins(picture_bin_bytes(facts.chip_bytes), picture_bins);
    facts.unstable[parity_of(which)] = &file->unstable_bins();
  }
  if (facts_.lanes) {
    for (const lane which : {lane::upper, lane::lower}) {
      std::string line = cause_line(*facts_.lanes, which);
      if (line.empty()) continue;
      line.pop_back();  // its line end
      facts.causes.push_back(line);
    }
  }
  // A chip not given is not drawn as if it agreed.
  if (const auto one = files_.one_chip()) facts.causes.push_back(not_given_text(*one));
  std::string reason;
  if (!write_picture(options_.svg, facts, reason)) {
    trouble(fill_in(info_msg::cannot_write, options_.svg.c_str(), reason.c_str()));
  }
}

void info_run::print_listing() {
  errno = 0;  // for output_trouble
  const listing printed{image_.start.address, image_.records(), found_.in_order(), facts_};
  if (options_.json) {
    print_json(out_, printed);
  } else {
    text_printer(out_, options_.quiet).print(printed);
  }
}

// The one place the exit status is made: a verdict only where every byte
// it rests on was read, and every output written.
int info_run::status() {
  for (const unreadable_file& file : facts_.unreadable) {
    trouble(fill_in(info_msg::cannot_read, file.path.c_str(), file.reason.c_str()));
  }
  if (extract_ != nullptr && extract_->failed()) {
    trouble(fill_in(info_msg::cannot_write, extract_->failed()->path.c_str(),
                    extract_->failed()->reason.c_str()));
  }
  if (const auto unwritten = output_trouble(out_)) trouble(*unwritten);
  bool troubled = false;
  for (const said_line& line : said_) {
    std::fputs(line.text.c_str(), err_);
    troubled = troubled || line.trouble;
  }
  if (troubled) return status_trouble;
  return found_.any_fault() ? status_faults : status_sound;
}

}  // namespace

int run_info(const info_options& options, std::FILE* out, std::FILE* err) {
  return info_run(options, out, err).run();
}

int run_make_pattern(const info_options& options, std::FILE* out, std::FILE* err) {
  const std::uint64_t chip = *options.chip_size;
  const input_bytes image = make_pattern_image(chip);
  std::vector<unsigned char> lanes[2];
  for (unsigned p = 0; p < 2; ++p) lanes[p].resize(static_cast<std::size_t>(chip));
  split_lanes(image.data(), static_cast<std::size_t>(chip), lanes[0].data(), lanes[1].data());
  std::error_code made;
  std::filesystem::create_directories(options.make_pattern, made);
  const std::filesystem::path folder(options.make_pattern);
  const std::string paths[] = {
      (folder / "PATTERN.ABS").string(),
      (folder / (std::string("PATTERN.") + upper_lane_extension)).string(),
      (folder / (std::string("PATTERN.") + lower_lane_extension)).string()};
  const std::span<const unsigned char> contents[] = {image, lanes[0], lanes[1]};
  // All three written whole before any is put in place.
  whole_output files[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const bool written = files[i].open(paths[i], false) &&
                         files[i].write(contents[i].data(), contents[i].size()) &&
                         files[i].finish();
    if (!written) {
      std::fprintf(err, info_msg::cannot_write, paths[i].c_str(), files[i].reason().c_str());
      return status_trouble;
    }
  }
  errno = 0;  // for output_trouble
  std::vector<written_file> written;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!files[i].commit()) {
      std::fprintf(err, info_msg::cannot_write, paths[i].c_str(), files[i].reason().c_str());
      return status_trouble;
    }
    written.push_back({paths[i], contents[i].size()});
  }
  if (options.json) {
    print_pattern_json(out, chip, written);
  } else {
    for (const written_file& file : written) {
      std::fprintf(out, info_msg::pattern_written, file.path.c_str(),
                   counted(info_msg::n_bytes, file.bytes).c_str());
    }
  }
  if (const auto unwritten = output_trouble(out)) {
    std::fputs(unwritten->c_str(), err);
    return status_trouble;
  }
  return status_sound;
}

int run_diff(const info_options& options, std::FILE* out, std::FILE* err) {
  std::vector<std::string> read;
  for (const diff_input& side : options.diff) {
    for (const std::string* path : {&side.image, &side.upper, &side.lower}) {
      if (!path->empty()) read.push_back(*path);
    }
  }
  if (const auto twice = stream_given_twice(read)) {
    std::fprintf(err, info_msg::stream_given_twice, (*twice)[0].c_str(), (*twice)[1].c_str());
    std::fputs(info_msg::usage, err);
    return status_trouble;
  }
  release_diff diff;
  if (const auto trouble =
          diff_images(options.diff[0], options.diff[1], options.start_address, diff)) {
    std::fprintf(err, info_msg::cannot_read, trouble->path.c_str(), trouble->reason.c_str());
    return status_trouble;
  }
  errno = 0;  // for output_trouble
  if (options.json) {
    print_diff_json(out, diff);
  } else {
    print_diff_text(out, diff, options.quiet);
  }
  if (const auto unwritten = output_trouble(out)) {
    std::fputs(unwritten->c_str(), err);
    return status_trouble;
  }
  // As cmp: 0 the same bytes; 1 they differ, or either has a fault.
  return diff.same_bytes && diff.faults.empty() ? status_sound : status_faults;
}

}  // namespace brenlo::info
