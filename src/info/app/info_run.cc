#include "app/info_run.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_messages.h"
#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "checks/address_check.h"
#include "checks/against.h"
#include "checks/check_messages.h"
#include "checks/chip_size.h"
#include "checks/lane_check.h"
#include "diagnosis/image_lanes.h"
#include "diagnosis/lane_diagnosis.h"
#include "extract/extractor.h"
#include "report/diff_printer.h"
#include "report/event_feed.h"
#include "report/json_printer.h"
#include "report/summary.h"
#include "report/svg_picture.h"
#include "report/text_printer.h"
#include "walk/fault_sink.h"
#include "walk/fill_in.h"
#include "walk/header_scan.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_index.h"
#include "walk/record_walk.h"
#include "walk/walk_listener.h"
#include "walk/walk_messages.h"
#include "where/address_lookup.h"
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
};

// The file of a lane: the first of its reads where there are several.
const std::string& first_read(const std::vector<std::string>& reads, const std::string& path) {
  return reads.size() > 1 ? reads.front() : path;
}

// Whether everything printed reached standard output; else said.
bool output_written(std::FILE* out, std::FILE* err) {
  // The failed write's errno stays: no later call of the run resets it.
  if (std::fflush(out) == 0 && std::ferror(out) == 0) return true;
  std::fprintf(err, info_msg::cannot_write, info_msg::standard_output,
               std::strerror(errno != 0 ? errno : EIO));
  return false;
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
      reads.push_back(std::make_unique<input_file>(path, false));
      name += (name.empty() ? "" : info_msg::reads_between) + path;
    }
    slot = std::make_unique<input_file>(name, std::move(reads), true);
    return true;
  };
  if (!options.upper.empty() && !place_reads(found.upper, options.upper)) return false;
  if (!options.lower.empty() && !place_reads(found.lower, options.lower)) return false;
  return (found.upper == nullptr) == (found.lower == nullptr) &&
         (found.image != nullptr || found.upper != nullptr);
}

void print_sym_fault(const sym_file_fault& f, std::FILE* err) {
  if (f.trouble.line == 0) {
    std::fprintf(err, info_msg::cannot_read, f.path.c_str(), f.trouble.what.c_str());
  } else {
    std::fprintf(err, info_msg::not_a_listing, f.path.c_str(), f.trouble.line,
                 f.trouble.what.c_str());
  }
}

// Everything one run is made of, owned by the run. The printer, the fault
// sink and the address check come first: the checks report to them.
class info_run {
 public:
  info_run(const info_options& options, std::FILE* out, std::FILE* err);

  int run();

 private:
  bool expand_against();
  bool check_outputs();
  bool over_extracted(const std::string& output);
  std::vector<std::string> in_extraction_;  // outputs in the folder -x fills
  bool output_refused_ = false;
  bool open_inputs();
  bool read_where_in();
  // The addresses of -w, then those of each --where-in text in the order
  // met, gathered in asked_: looked up, and answered, in one go.
  void gather_asked();
  bool read_given_listings();
  bool open_against();
  bool prepare_extraction();
  void scan_for_start();
  void scan_lanes();
  bool lanes_swapped_ = false;        // the lanes alone, given the other way round
  bool lanes_order_scanned_ = false;  // and the scan tried both orders
  void listen();
  void walk();
  void finish_checks();
  void gather_summary();
  void diagnose();
  void look_up();
  void place_where_in(std::size_t first);
  void export_image_bytes();
  void draw_picture();
  void diagnose_alone();
  void say_lanes_swapped();
  void report_unstable(const input_file& lane_file, lane which, lane_report& report);
  std::uint64_t picture_chip_bytes() const;
  void prepare_picture();
  std::uint64_t picture_chip_bytes_ = 0;  // known before the walk, or 0
  int status();

  const info_options& options_;
  std::FILE* out_;
  std::FILE* err_;

  std::unique_ptr<printer> printer_;
  address_check addresses_;
  event_feed feed_;
  fault_counter faults_;
  inputs files_;
  std::unique_ptr<lane_merge> lanes_;
  std::unique_ptr<lane_check> lane_compare_;
  std::unique_ptr<against_check> against_;
  std::vector<std::string> against_paths_;  // --against's words expanded
  std::unique_ptr<extractor> extract_;
  std::unique_ptr<sym_finder> symbols_;
  std::unique_ptr<address_lookup> lookup_;
  std::unique_ptr<chip_summer> chip_sums_;
  std::vector<given_sym_file> given_listings_;
  std::vector<std::string> listing_folders_;
  // The texts of --where-in and the addresses met in each, in order.
  std::vector<std::string> where_in_texts_;
  std::vector<std::vector<text_address>> where_in_addresses_;
  std::vector<std::uint32_t> asked_;
  record_index records_;
  // -w NAME: every record, to look up again once the symbols' addresses
  // are known.
  struct record_keeper : walk_listener {
    std::vector<record_info> records;
    void record_ended(const record_info& record) override { records.push_back(record); }
  } kept_records_;
  listener_list listeners_;
  walk_totals totals_;
  summary facts_;
  bool listing_failed_ = false;
  bool export_failed_ = false;
  bool picture_failed_ = false;
  std::string picture_reason_;  // the system's, where it failed
  // --svg: the records it spans, and where the lanes differ, by lane.
  picture_records picture_records_;
  std::vector<lane_bins> picture_bins_;
};

std::unique_ptr<printer> make_printer(const info_options& options, std::FILE* out) {
  if (options.json) return std::make_unique<json_printer>(out);
  return std::make_unique<text_printer>(out, options.quiet);
}

info_run::info_run(const info_options& options, std::FILE* out, std::FILE* err)
    : options_(options),
      out_(out),
      err_(err),
      printer_(make_printer(options, out)),
      addresses_(options.start_address, faults_),
      feed_(*printer_, addresses_),
      faults_(feed_) {}

int info_run::run() {
  // Every input and output is checked before anything is printed; a step
  // that fails has said why on standard error.
  const bool where = !options_.where_order.empty() || !options_.where_in.empty();
  const bool ready = (options_.against.empty() || expand_against()) && check_outputs() &&
                     open_inputs() && (options_.where_in.empty() || read_where_in()) &&
                     (!where || read_given_listings()) &&
                     (options_.against.empty() || open_against()) &&
                     (options_.extract_folder.empty() || prepare_extraction());
  if (!ready) return status_trouble;
  scan_for_start();
  if (!options_.svg.empty()) prepare_picture();
  listen();
  walk();
  finish_checks();
  gather_summary();
  if (lane_compare_ != nullptr) diagnose();
  if (lanes_swapped_) {
    say_lanes_swapped();
  } else if (files_.image == nullptr && faults_.found_faults()) {
    diagnose_alone();
  }
  if (files_.image == nullptr) {
    // No image to tell which read is right: the unstable bytes are said
    // all the same, a fault where the reads tie.
    lane_report upper, lower;
    report_unstable(*files_.upper, lane::upper, upper);
    report_unstable(*files_.lower, lane::lower, lower);
  }
  if (lookup_ != nullptr) look_up();
  if (options_.export_to) export_image_bytes();
  if (!options_.svg.empty()) draw_picture();
  feed_.finish(facts_);
  return status();
}

bool info_run::open_inputs() {
  if (!sort_inputs(options_, files_)) {
    std::fprintf(err_, "%s%s", info_msg::bad_inputs, info_msg::usage);
    return false;
  }
  if (options_.chip_size) {
    // An input read from a stream (standard input, a FIFO, a device) is
    // read up to one byte more than the chips hold: enough to tell an
    // input that is too large, and an endless stream ends there.
    const std::uint64_t chip = *options_.chip_size;
    if (files_.image != nullptr) files_.image->limit_to(2 * chip + 1, true);
    if (files_.upper != nullptr) files_.upper->limit_to(chip + 1, true);
    if (files_.lower != nullptr) files_.lower->limit_to(chip + 1, true);
  }
  for (input_file* file : files_.all()) {
    file->count_as_erased(options_.fill);
    if (!file->open()) {
      std::fprintf(err_, info_msg::cannot_read, file->path().c_str(), file->reason().c_str());
      return false;
    }
  }
  return true;
}

// Each text of --where-in read whole, once, before the walk (the lookup
// takes every address as the records go by); its lines are printed from
// these bytes with their answers.
bool info_run::read_where_in() {
  for (const std::string& path : options_.where_in) {
    for (const input_file* input : files_.all()) {
      if (path == standard_input_path && input->path() == standard_input_path) {
        std::fprintf(err_, "%s%s", info_msg::where_in_and_image_from_stdin, info_msg::usage);
        return false;
      }
    }
    input_file text(path, false);
    if (!text.open()) {
      std::fprintf(err_, info_msg::cannot_read, path.c_str(), text.reason().c_str());
      return false;
    }
    // Read whole when it opened (within the limit of every input).
    std::string bytes(text.bytes().begin(), text.bytes().end());
    where_in_addresses_.push_back(find_text_addresses(bytes));
    where_in_texts_.push_back(std::move(bytes));
  }
  return true;
}

void info_run::gather_asked() {
  asked_.reserve(options_.where.size() + [this] {
    std::size_t n = 0;
    for (const auto& met : where_in_addresses_) n += met.size();
    return n;
  }());
  asked_.insert(asked_.end(), options_.where.begin(), options_.where.end());
  for (const auto& met : where_in_addresses_) {
    for (const text_address& a : met) asked_.push_back(a.address);
  }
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
    if (const auto trouble = read_sym_file(path, *table)) {
      print_sym_fault({path, *trouble}, err_);
      return false;
    }
    given_listings_.push_back({path, std::move(table)});
  }
  const input_file* beside = files_.image != nullptr ? files_.image.get() : files_.upper.get();
  const std::string& path = beside->path();
  listing_folders_.push_back(path == standard_input_path
                                 ? std::string()
                                 : std::string(path.c_str(), last_component(path.c_str())));
  symbols_ = std::make_unique<sym_finder>(given_listings_, listing_folders_);
  gather_asked();
  lookup_ = std::make_unique<address_lookup>(asked_, addresses_, *symbols_, options_.where_symbols);
  return true;
}

void print_against_trouble(const against_trouble& trouble, std::FILE* err) {
  if (trouble.what == against_trouble::no_match) {
    std::fprintf(err, info_msg::no_match, trouble.path.c_str());
  } else {
    std::fprintf(err, info_msg::cannot_read, trouble.path.c_str(), trouble.reason.c_str());
  }
}

bool info_run::expand_against() {
  if (const auto trouble = expand_sources(options_.against, against_paths_)) {
    print_against_trouble(*trouble, err_);
    return false;
  }
  return true;
}

bool info_run::open_against() {
  against_ = std::make_unique<against_check>(addresses_, faults_);
  if (const auto trouble = against_->open(against_paths_)) {
    print_against_trouble(*trouble, err_);
    return false;
  }
  return true;
}

// No output is one of the run's inputs or another output: such a run is
// refused before anything is read or written. Outputs in the folder -x
// fills are noted, to be checked against the files it extracted once the
// walk has named them (over_extracted).
bool info_run::check_outputs() {
  std::vector<std::string> outputs;
  if (options_.export_to) outputs = export_paths(*options_.export_to);
  if (!options_.svg.empty()) outputs.push_back(options_.svg);
  if (outputs.empty()) return true;
  std::vector<std::string> inputs = options_.inputs;
  for (const std::vector<std::string>* more :
       {&options_.upper, &options_.lower, &options_.where_in, &options_.symbols,
        static_cast<const std::vector<std::string>*>(&against_paths_)}) {
    inputs.insert(inputs.end(), more->begin(), more->end());
  }
  const auto identity = [](const std::string& path) {
    return path == standard_input_path ? identify_stream(stdin) : identify_path(path.c_str());
  };
  // Spelled the same, for paths not there yet ("out/" is "out").
  const auto spelled = [](const std::string& path) {
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    return p.has_filename() ? p : p.parent_path();
  };
  const auto same = [&identity, &spelled](const std::string& a, const std::string& b) {
    return same_file(identity(a), identity(b)) || spelled(a) == spelled(b);
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string& output = outputs[i];
    for (const std::string& input : inputs) {
      if (same(output, input)) {
        std::fprintf(err_, info_msg::output_is_input, output.c_str(), input.c_str());
        return false;
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (same(output, outputs[j])) {
        std::fprintf(err_, info_msg::output_twice, output.c_str(), outputs[j].c_str());
        return false;
      }
    }
    if (!options_.extract_folder.empty()) {
      const std::string folder = spelled(output).parent_path().string();
      if (same(folder.empty() ? "." : folder, options_.extract_folder)) {
        in_extraction_.push_back(output);
      }
    }
  }
  return true;
}

// An output in the folder -x fills, checked once the walk has extracted
// the records: none is written over a file the run extracted.
bool info_run::over_extracted(const std::string& output) {
  if (std::find(in_extraction_.begin(), in_extraction_.end(), output) == in_extraction_.end() ||
      !extract_->wrote(base_name(output.c_str()))) {
    return false;
  }
  std::fprintf(err_, info_msg::output_extracted, output.c_str());
  output_refused_ = true;
  return true;
}

bool info_run::prepare_extraction() {
  extract_ = std::make_unique<extractor>(options_.extract_folder, options_.force, faults_);
  if (!extract_->prepare()) {
    std::fprintf(err_, info_msg::cannot_make_folder, options_.extract_folder.c_str());
    return false;
  }
  return true;
}

// The start address, read off the image's headers before the walk (its
// bytes are all there), so that every record is printed at its address as
// the walk finds it.
void info_run::scan_for_start() {
  if (files_.image == nullptr) {
    scan_lanes();
    return;
  }
  if (options_.start_address) return;
  addresses_.expect(scan_headers(files_.image->bytes(), options_.fill, files_.image->reach()));
}

// The lanes alone, scanned the same way: where they make no sound image
// and merged the other way round they do, the chips are swapped, and the
// walk lists the image of the right order.
void info_run::scan_lanes() {
  input_file& upper = *files_.upper;
  input_file& lower = *files_.lower;
  const auto scan_as = [this](const input_file& even, const input_file& odd) {
    return scan_lane_headers(even.bytes(), odd.bytes(), options_.fill,
                             2 * std::min(even.reach(), odd.reach()));
  };
  const header_scan given = scan_as(upper, lower);
  const auto sound = [](const header_scan& s) { return !s.faulty && s.records > 0; };
  header_scan chosen = given;
  if (!sound(given)) {
    lanes_order_scanned_ = true;
    const header_scan other = scan_as(lower, upper);
    if (sound(other)) {
      std::swap(files_.upper, files_.lower);
      lanes_swapped_ = true;
      chosen = other;
    }
  }
  if (!options_.start_address) addresses_.expect(chosen);
}

// The listeners in the order they must hear each record: the start address
// first (the others read it), the printer's feed last.
void info_run::listen() {
  listeners_.add(addresses_);
  if (files_.upper != nullptr) {
    lanes_ = std::make_unique<lane_merge>(*files_.upper, *files_.lower);
    lanes_->count_as_erased(options_.fill);
  }
  if (files_.image != nullptr && lanes_ != nullptr) {
    lane_compare_ = std::make_unique<lane_check>(*lanes_, faults_, options_.fill);
    listeners_.add(*lane_compare_);
  }
  if (lane_compare_ != nullptr) listeners_.add(records_);
  if (lookup_ != nullptr) listeners_.add(*lookup_);
  if (!options_.where_symbols.empty()) listeners_.add(kept_records_);
  if (options_.chip_size) {
    chip_sums_ = std::make_unique<chip_summer>(*options_.chip_size);
    listeners_.add(*chip_sums_);
  }
  if (against_ != nullptr) listeners_.add(*against_);
  if (extract_ != nullptr) listeners_.add(*extract_);
  if (!options_.svg.empty()) listeners_.add(picture_records_);
  listeners_.add(feed_);
}

// The walk reads the image, or else the lanes merged.
void info_run::walk() {
  record_walk walk(listeners_, faults_);
  walk.count_as_erased(options_.fill);
  // A record found behind damage must lie whole in the input, where its
  // size is known.
  if (files_.image != nullptr) {
    walk.input_size(files_.image->reach());
  } else {
    walk.input_size(2 * std::min(files_.upper->reach(), files_.lower->reach()));
  }
  if (files_.image != nullptr) {
    // The image's bytes where they lie, a block at a time.
    const input_bytes& bytes = files_.image->bytes();
    for (std::size_t at = 0; at < bytes.size(); at += read_block_size) {
      walk.feed(bytes.data() + at, std::min(read_block_size, bytes.size() - at));
    }
    files_.image->read_to_end();
  } else {
    std::vector<unsigned char> block(read_block_size);
    for (;;) {
      const std::size_t got = lanes_->read(block.data(), block.size());
      walk.feed(block.data(), got);
      if (got < block.size()) break;
    }
  }
  walk.finish();
  totals_ = walk.totals();
}

void info_run::finish_checks() {
  addresses_.finish();
  if (lane_compare_ != nullptr) lane_compare_->finish(totals_.bytes);
  // What the walk did not take still counts for the lane lengths.
  for (input_file* file : files_.all()) file->read_to_end();
  if (lanes_ != nullptr) check_lane_lengths(*lanes_, faults_);
  if (against_ != nullptr) against_->finish(totals_.image_bytes);
  if (extract_ != nullptr) extract_->finish();
  if (totals_.records == 0 && totals_.bytes == totals_.erased_tail) {
    faults_.fault(0, info_msg::no_records);
  }
  if (options_.chip_size) {
    std::vector<const input_file*> lane_files;
    if (lanes_ != nullptr) lane_files = {files_.upper.get(), files_.lower.get()};
    facts_.chip = check_chip(*options_.chip_size, totals_.image_bytes, lane_files, faults_);
    chip_sums_->finish(facts_.chip->sums);
    const std::uint64_t both = 2 * *options_.chip_size;
    // A file's size is checked above; a stream was cut at one byte more.
    if (files_.image != nullptr && files_.image->stream() && files_.image->sums().bytes > both) {
      faults_.fault(both, fill_in(info_msg::image_larger_than_chips, files_.image->path().c_str(),
                                  number(both)));
    }
  }
}

void info_run::gather_summary() {
  facts_.records = totals_.records;
  facts_.image_bytes = totals_.image_bytes;
  facts_.erased_tail = totals_.erased_tail;
  facts_.start = addresses_.start();
  facts_.start_from = addresses_.source();
  facts_.start_program = addresses_.program();
  facts_.end = addresses_.start() + static_cast<std::uint32_t>(totals_.image_bytes);
  facts_.contents_verified = files_.image != nullptr;
  for (const input_file* file : files_.all()) {
    facts_.inputs.push_back({file->path(), file->sums()});
    if (file->failed()) facts_.unreadable.push_back({file->path(), file->reason()});
  }
  if (against_ != nullptr && against_->unreadable()) {
    facts_.unreadable.push_back({against_->unreadable()->path, against_->unreadable()->reason});
  }
}

void info_run::diagnose() {
  lanes_report diagnosis{sound_lane(files_.upper->path()), sound_lane(files_.lower->path())};
  // Reads of a chip that tie on a bit leave it unknown: the lane differs.
  const read_votes& upper_votes = files_.upper->votes();
  const read_votes& lower_votes = files_.lower->votes();
  const bool tied = upper_votes.tied_bytes + lower_votes.tied_bytes > 0;
  if (tied && !lane_compare_->differs()) {
    std::uint64_t first = ~std::uint64_t{0};
    if (upper_votes.tied_bytes > 0) first = image_offset_of(lane::upper, upper_votes.tied_first);
    if (lower_votes.tied_bytes > 0) {
      first = std::min(first, image_offset_of(lane::lower, lower_votes.tied_first));
    }
    faults_.fault(first, info_msg::lanes_differ);
  }
  // A lane longer than the other and not erased there: why, too (a chip
  // read as a larger part).
  const bool differs = lane_compare_->differs() || tied || lanes_->longer_lane_not_erased();
  if (differs) {
    image_lanes image;
    const bool read = read_image_lanes(*files_.image, totals_.image_bytes, image);
    if (!read) facts_.unreadable.push_back({files_.image->path(), info_msg::read_again});
    if (!options_.svg.empty()) {
      const std::uint64_t bin = picture_bin_bytes(picture_chip_bytes());
      picture_bins_.assign(2, lane_bins(bin, picture_bins));
    }
    const std::string unread =
        read ? diagnose_lanes(image, records_, *files_.upper, *files_.lower, options_.fill,
                              diagnosis, picture_bins_.empty() ? nullptr : picture_bins_.data())
             : std::string();
    if (!unread.empty()) facts_.unreadable.push_back({unread, info_msg::read_again});
  }
  report_unstable(*files_.upper, lane::upper, diagnosis.upper);
  report_unstable(*files_.lower, lane::lower, diagnosis.lower);
  facts_.lanes = diagnosis;
}

// The lanes alone walk as no sound image: what needs no image to tell.
void info_run::diagnose_alone() {
  lanes_report alone{sound_lane(files_.upper->path()), sound_lane(files_.lower->path())};
  // Where the scan tried the other order already, it is not walked again.
  const std::string unread = diagnose_lanes_alone(*files_.upper, *files_.lower, totals_.image_bytes,
                                                  options_.fill, !lanes_order_scanned_, alone);
  if (!unread.empty()) {
    facts_.unreadable.push_back({unread, info_msg::read_again});
    return;
  }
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
  faults_.fault(0, fill_in(info_msg::lanes_given_swapped, files_.lower->path().c_str(),
                           files_.upper->path().c_str()));
  facts_.lanes = swapped;
}

// Several reads of a chip: the bytes they disagree on, a warning where the
// lane as voted agrees with the image (read it again), else a fault.
void info_run::report_unstable(const input_file& lane_file, lane which, lane_report& report) {
  const read_votes& votes = lane_file.votes();
  report.reads = votes.reads;
  if (votes.unstable_bytes == 0) return;
  report.unstable_bytes = votes.unstable_bytes;
  report.unstable_first = image_offset_of(which, votes.unstable_first);
  report.unstable_bits = votes.unstable_bits;
  const std::string what =
      fill_in(info_msg::unstable_bytes[votes.unstable_bytes == 1 ? 0 : 1], lane_file.path().c_str(),
              number(votes.unstable_bytes), number(votes.reads), votes.unstable_bits);
  const bool proven = files_.image != nullptr ? report.differing_bytes == 0 : votes.tied_bytes == 0;
  if (proven) {
    faults_.warning(report.unstable_first, what);
  } else {
    faults_.fault(report.unstable_first, what);
  }
}

void info_run::look_up() {
  if (const auto& fault = symbols_->fault()) {
    print_sym_fault(*fault, err_);
    listing_failed_ = true;
  }
  facts_.symbols_missing = lookup_->symbols_missing();
  for (const auto& [program, path] : lookup_->symbols_unfit()) {
    facts_.symbols_unfit.push_back({program, path});
  }
  for (const given_sym_file& given : given_listings_) {
    if (!given.used) facts_.symbols_unused.push_back(given.path);
  }
  if (options_.where_symbols.empty()) {
    facts_.where = lookup_->take_answers(asked_);
    place_where_in(options_.where.size());
    return;
  }
  // Each symbol is the address it names in every program that has it, and
  // is answered as that address is, with every place it has: so -w NAME
  // and -w HEX agree, at the end of a section too. The records are looked
  // up again for them all.
  std::vector<std::uint32_t> asked;
  std::vector<const symbol_query*> query_of;  // by answer; none for an address
  auto next_address = options_.where.begin();
  std::size_t next_symbol = 0;
  for (const bool is_symbol : options_.where_order) {
    if (!is_symbol) {
      asked.push_back(*next_address++);
      query_of.push_back(nullptr);
      continue;
    }
    const std::size_t q = next_symbol++;
    const symbol_query& query = options_.where_symbols[q];
    const std::vector<where_answer>& found = lookup_->symbol_answers()[q];
    if (lookup_->query_passes_end(q)) {
      std::fprintf(err_, info_msg::symbol_passes_end, query.word.c_str());
      listing_failed_ = true;
    } else if (found.empty()) {
      if (query.program.empty() || !lookup_->query_program_listed(q)) {
        std::fprintf(err_, info_msg::no_such_symbol, query.word.c_str(), query.name.c_str());
      } else {
        std::fprintf(err_, info_msg::program_lacks_symbol, query.word.c_str(),
                     query.program.c_str(), query.name.c_str());
      }
      listing_failed_ = true;
    }
    // One answer for each address (programs whose symbol lies at the
    // same address, as data symbols may, share it).
    std::vector<std::uint32_t> seen;
    for (const where_answer& a : found) {
      if (std::find(seen.begin(), seen.end(), a.address) != seen.end()) continue;
      seen.push_back(a.address);
      asked.push_back(a.address);
      query_of.push_back(&query);
    }
  }
  const std::size_t where_count = asked.size();
  for (const auto& met : where_in_addresses_) {
    for (const text_address& a : met) asked.push_back(a.address);
  }
  address_lookup again(asked, addresses_, *symbols_);
  for (const record_info& record : kept_records_.records) again.record_ended(record);
  facts_.where = again.take_answers(asked);
  for (std::size_t k = 0; k < where_count; ++k) {
    if (query_of[k] != nullptr)
      facts_.where.answers[k].query = facts_.where.add_name(query_of[k]->word);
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

// The image, or the lanes merged, read again from their start for the
// export, once the walk has found them sound and knows their extent.
void info_run::export_image_bytes() {
  const export_request& request = *options_.export_to;
  const std::vector<std::string> paths = export_paths(request);
  for (const std::string& path : paths) {
    if (over_extracted(path)) return;
  }
  const std::string& first_path = paths.front();
  if (faults_.found_faults()) {
    std::fprintf(err_, info_msg::not_exported, first_path.c_str());
    return;
  }
  export_facts facts;
  facts.start = addresses_.start();
  facts.extent = totals_.image_bytes;
  facts.text = addresses_.first_text();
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
  std::unique_ptr<input_file> image, upper, lower;
  std::unique_ptr<lane_merge> merged;
  image_source read;
  if (files_.image != nullptr) {
    image = files_.image->again();
    if (image->open())
      read = [&image](unsigned char* into, std::size_t count) { return image->read(into, count); };
  } else {
    upper = files_.upper->again();
    lower = files_.lower->again();
    if (upper->open() && lower->open()) {
      merged = std::make_unique<lane_merge>(*upper, *lower);
      read = [&merged](unsigned char* into, std::size_t count) {
        return merged->read(into, count);
      };
    }
  }
  if (!read) read = [](unsigned char*, std::size_t) { return std::size_t{0}; };
  const auto trouble = export_image(request, facts, read);
  if (!trouble) return;
  switch (trouble->what) {
    case export_trouble::kind::unreadable:
      facts_.unreadable.push_back({named.path(), info_msg::read_again});
      return;
    case export_trouble::kind::out_of_range:
      std::fprintf(err_, info_msg::export_out_of_range, trouble->path.c_str());
      break;
    case export_trouble::kind::unwritable:
      std::fprintf(err_, info_msg::cannot_write, trouble->path.c_str(), trouble->reason.c_str());
      break;
  }
  export_failed_ = true;
}

// Along each band of the picture: the chip with --chip, else as far as the
// image's lanes or the lane files reach.
std::uint64_t info_run::picture_chip_bytes() const {
  if (picture_chip_bytes_ != 0) return picture_chip_bytes_;
  if (options_.chip_size) return *options_.chip_size;
  std::uint64_t bytes = lane_offset(totals_.image_bytes + 1);
  if (files_.upper != nullptr) {
    bytes = std::max({bytes, files_.upper->sums().bytes, files_.lower->sums().bytes});
  }
  return bytes;
}

// Where the sizes are known before the walk (--chip, or files rather than
// streams), the picture's bins are too: several reads of a chip count
// their unstable bytes in them as they are read.
void info_run::prepare_picture() {
  std::uint64_t bytes = options_.chip_size.value_or(0);
  if (bytes == 0) {
    if (files_.image != nullptr) bytes = lane_offset(files_.image->reach() + 1);
    if (files_.upper != nullptr) {
      bytes = std::max({bytes, files_.upper->reach(), files_.lower->reach()});
    }
  }
  picture_chip_bytes_ = bytes;
  if (files_.upper == nullptr) return;
  for (input_file* file : {files_.upper.get(), files_.lower.get()}) {
    file->count_unstable_in_bins(picture_bin_bytes(bytes), picture_bins);
  }
}

// The picture of the two chips, once the diagnosis has marked the lanes;
// none from inputs that could not be read whole (it would show part of
// them as all).
void info_run::draw_picture() {
  if (over_extracted(options_.svg)) return;
  if (!facts_.unreadable.empty()) return;
  picture facts;
  facts.chip_bytes = picture_chip_bytes();
  facts.records = &picture_records_;
  // Sound lanes differ nowhere: no bins were needed to say so.
  if (lane_compare_ != nullptr && picture_bins_.empty()) {
    picture_bins_.assign(2, lane_bins(picture_bin_bytes(facts.chip_bytes), picture_bins));
  }
  if (!picture_bins_.empty()) facts.bins = picture_bins_.data();
  // A single read marks no unstable byte: its bins stay empty or 0.
  if (files_.upper != nullptr) {
    facts.unstable[0] = &files_.upper->unstable_bins();
    facts.unstable[1] = &files_.lower->unstable_bins();
  }
  if (facts_.lanes) {
    for (const lane which : {lane::upper, lane::lower}) {
      std::string line = cause_line(*facts_.lanes, which);
      if (line.empty()) continue;
      line.pop_back();  // its line end
      facts.causes.push_back(line);
    }
  }
  picture_failed_ = !write_picture(options_.svg, facts, picture_reason_);
}

// A verdict only where every byte it rests on was read and said.
int info_run::status() {
  int status = faults_.found_faults() ? status_faults : status_sound;
  if (listing_failed_) status = status_trouble;
  for (const unreadable_file& file : facts_.unreadable) {
    std::fprintf(err_, info_msg::cannot_read, file.path.c_str(), file.reason.c_str());
    status = status_trouble;
  }
  if (export_failed_ || output_refused_) status = status_trouble;
  if (picture_failed_) {
    std::fprintf(err_, info_msg::cannot_write, options_.svg.c_str(), picture_reason_.c_str());
    status = status_trouble;
  }
  if (extract_ != nullptr && !extract_->failed_path().empty()) {
    std::fprintf(err_, info_msg::cannot_write, extract_->failed_path().c_str(),
                 extract_->failed_reason().c_str());
    status = status_trouble;
  }
  if (!output_written(out_, err_)) status = status_trouble;
  return status;
}

}  // namespace

int run_info(const info_options& options, std::FILE* out, std::FILE* err) {
  return info_run(options, out, err).run();
}

int run_diff(const info_options& options, std::FILE* out, std::FILE* err) {
  release_diff diff;
  if (const auto trouble =
          diff_images(options.diff[0], options.diff[1], options.start_address, diff)) {
    std::fprintf(err, info_msg::cannot_read, trouble->path.c_str(), trouble->reason.c_str());
    return status_trouble;
  }
  if (options.json) {
    print_diff_json(out, diff);
  } else {
    print_diff_text(out, diff, options.quiet);
  }
  if (!output_written(out, err)) return status_trouble;
  // As cmp: 0 the same bytes; 1 they differ, or either has a fault.
  return diff.same_bytes && diff.faults.empty() ? status_sound : status_faults;
}

}  // namespace brenlo::info
