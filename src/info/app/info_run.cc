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
#include "app/trouble_words.h"
#include "brenlo/byte_lanes.h"
#include "brenlo/path_names.h"
#include "checks/address_check.h"
#include "checks/against.h"
#include "checks/check_messages.h"
#include "checks/chip_size.h"
#include "checks/lane_check.h"
#include "checks/releases.h"
#include "checks/test_pattern.h"
#include "diagnosis/chip_diagnosis.h"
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
#include "walk/image_inputs.h"
#include "walk/input_file.h"
#include "walk/lane_merge.h"
#include "walk/record_walk.h"
#include "walk/run_files.h"
#include "walk/walk_messages.h"
#include "where/address_lookup.h"
#include "where/answer_where.h"
#include "where/disassembly.h"
#include "where/sym_files.h"
#include "where/text_addresses.h"

namespace brenlo::info {

namespace {

// Why everything printed did not reach standard output; none when it did.
// errno is cleared before the printing, so that what it holds here is the
// failed write's.
std::optional<trouble> output_trouble(std::FILE* out) {
  if (std::fflush(out) == 0 && std::ferror(out) == 0) return std::nullopt;
  return trouble{trouble_kind::cannot_write, info_msg::standard_output,
                 std::strerror(write_error(out))};
}

// What takes the image, which one chip alone does not make.
bool needs_image(const info_options& options) {
  return !options.where.empty() || !options.where_in.empty() || options.export_to ||
         !options.extract_folder.empty() || !options.against.empty() || !options.svg.empty();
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
  bool check_outputs();
  bool read_the_inputs();
  bool read_where_in();
  bool read_given_listings();
  bool open_against();
  bool prepare_extraction();
  bool read_the_releases();
  // Whether listings are read: for --where, and for the symbols of
  // --export elf.
  bool reads_listings() const;

  void read_image();
  std::optional<trouble> place_inputs() {
    return sort_inputs({options_.inputs, options_.upper, options_.lower},
                       !options_.releases.empty(), needs_image(options_), files_);
  }
  void check_image();
  void gather_summary();
  void identify_release();
  void disassemble();
  void look_up();
  void export_image_bytes();
  // The programs' listings, found once, by the first step that needs them.
  const image_listings& listings();
  std::optional<image_listings> listings_;
  void draw_picture();
  void print_listing();
  int status();

  // An output in the folder -x filled, over a file it extracted: refused.
  bool over_extracted(const std::string& output);
  // What kept the run from its answer (status 2), and what only explains
  // it: each a line for standard error.
  // An image to verify the lanes against: one given, or the test pattern
  // the lanes were told to hold.
  bool against_image() const { return files_.image != nullptr || pattern_; }
  void say(trouble found) { said_.push_back(std::move(found)); }

  const info_options& options_;
  std::FILE* out_;
  std::FILE* err_;

  image_inputs files_;
  input_set read_;                          // every input read, so that none is read twice
  std::vector<std::string> against_paths_;  // --against's words expanded
  std::unique_ptr<against_check> against_;
  std::unique_ptr<extractor> extract_;
  run_files run_files_;  // every file read and written
  release_set releases_;
  std::optional<sym_finder> symbols_;
  where_in_texts where_in_;

  std::optional<held_pattern> pattern_;  // the test pattern the lanes hold, if they do
  made_image image_;
  findings found_;
  bool lanes_differ_ = false;
  summary facts_;
  troubles said_;  // for standard error, in the order met
};

int info_run::run() {
  if (!prepare()) return status();
  read_image();
  check_image();
  gather_summary();
  // The test pattern names its part too.
  const chips_read chips{
      files_, against_image(), lanes_differ_, options_.fill,
      options_.chip_size.value_or(pattern_ ? pattern_->chip_bytes : std::uint64_t{0})};
  facts_.lanes = diagnose_chips(chips, image_, found_);
  if (!releases_.empty()) identify_release();
  if (symbols_ && (!options_.where.empty() || !options_.where_in.empty())) {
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
  if (!options_.against.empty() && !expand_against()) return false;
  if (auto refused = place_inputs()) {
    say(std::move(*refused));
    return false;
  }
  return check_outputs() && read_the_inputs() && (options_.where_in.empty() || read_where_in()) &&
         (!reads_listings() || read_given_listings()) &&
         (options_.against.empty() || open_against()) &&
         (options_.releases.empty() || read_the_releases()) &&
         (options_.extract_folder.empty() || prepare_extraction());
}

bool info_run::read_the_releases() {
  if (auto unread = read_releases(options_.releases, options_.fill, read_, releases_)) {
    say(std::move(*unread));
    return false;
  }
  return true;
}

bool info_run::read_the_inputs() {
  std::vector<std::string> also = options_.where_in;
  also.insert(also.end(), options_.releases.begin(), options_.releases.end());
  image_inputs* const sets[] = {&files_};
  if (auto unread = read_inputs(sets, also, options_.chip_size, read_)) {
    say(std::move(*unread));
    return false;
  }
  return true;
}

bool info_run::read_where_in() {
  if (auto unread = info::read_where_in(options_.where_in, read_, where_in_)) {
    say(std::move(*unread));
    return false;
  }
  return true;
}

bool info_run::reads_listings() const {
  return !options_.where.empty() || !options_.where_in.empty() ||
         (options_.export_to && options_.export_to->elf);
}

bool info_run::read_given_listings() {
  if (auto unread = given_listings(options_.symbols, files_.folder(), symbols_)) {
    say(std::move(*unread));
    return false;
  }
  return true;
}

bool info_run::expand_against() {
  if (auto unread = expand_sources(options_.against, against_paths_)) {
    say(std::move(*unread));
    return false;
  }
  return true;
}

bool info_run::open_against() {
  against_ = std::make_unique<against_check>();
  if (auto unread = against_->open(against_paths_, read_)) {
    say(std::move(*unread));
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
  const run_reads reads{
      {&options_.inputs, &options_.upper, &options_.lower, &options_.where_in, &against_paths_},
      options_.releases,
      options_.symbols,
      reads_listings() ? std::optional(files_.folder()) : std::nullopt};
  if (auto clash = run_files_.check_outputs(reads, outputs, !options_.extract_folder.empty())) {
    say(std::move(*clash));
    return false;
  }
  return true;
}

// An output checked once the walk has extracted the records: none is
// written over a file the run extracted.
bool info_run::over_extracted(const std::string& output) {
  if (extract_ == nullptr) return false;
  auto refused = extract_->refuse_over(output, image_.records());
  if (refused) say(std::move(*refused));
  return refused.has_value();
}

bool info_run::prepare_extraction() {
  extract_ = std::make_unique<extractor>(options_.extract_folder, options_.force, run_files_);
  if (auto unmade = extract_->prepare()) {
    say(std::move(*unmade));
    return false;
  }
  return true;
}

// The image: the image file's bytes, or else the lanes merged. Lanes alone
// that walk as no sound image but do merged the other way round were given
// swapped: the image of the right order is walked.
void info_run::read_image() {
  pattern_ = pattern_held(files_, options_.chip_size);
  std::span<const unsigned char> pattern;
  if (pattern_) pattern = pattern_->image;
  make_image(files_, pattern, options_.fill, true, image_, found_);
  if (image_.made) image_.start = decide_start(image_.records(), options_.start_address);
}

// The checks, each a function of the image; a record's faults are printed
// before it in the order they are made here.
void info_run::check_image() {
  check_addresses(image_.records(), image_.start, found_);
  lanes_differ_ =
      check_read_chips(image_, files_, image_.rest, against_image(), options_.fill, found_);
  if (against_ != nullptr) against_->check(image_, found_);
  if (extract_ != nullptr) extract_->extract(image_, found_);
  if (image_.made) check_some_record(image_.totals(), found_);
  if (options_.chip_size)
    facts_.chip = check_chip_size(*options_.chip_size, image_, files_, found_);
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
  if (pattern_) facts_.pattern_chip = pattern_->chip_bytes;
  // What a programmer shows of each input, where the summary is printed.
  if (options_.json || !options_.quiet) {
    for (const input_file* file : files_.all()) {
      facts_.inputs.push_back({file->path(), sums_of(file->bytes())});
    }
  }
}

// Which of the --releases images each chip holds.
void info_run::identify_release() {
  facts_.releases =
      identify_releases(releases_.images,
                        release_chips_of(files_, image_.swapped, options_.chip_size, options_.fill,
                                         options_.json || !options_.quiet),
                        found_);
}

const image_listings& info_run::listings() {
  if (!listings_) {
    listings_ = find_listings(image_.records(), *symbols_);
    if (listings_->fault) say(*listings_->fault);
  }
  return *listings_;
}

void info_run::look_up() {
  const image_listings& found = listings();
  facts_.symbols_missing = found.missing;
  facts_.symbols_unfit = found.unfit_ones;
  facts_.symbols_unused = symbols_->unused();
  where_result answered = answer_where(options_.where, where_in_, image_, found);
  for (trouble& t : answered.said) say(std::move(t));
  facts_.where = std::move(answered.where);
  facts_.where_in = std::move(answered.where_in);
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
    say(trouble(trouble_kind::not_exported, paths.front()));
    return;
  }
  const export_facts facts = export_facts_of(image_, files_);
  auto failed = request.elf ? export_elf(request.path, facts, elf_of(image_, listings()))
                            : export_image(request, facts, image_.bytes);
  if (failed) say(std::move(*failed));
}

void info_run::disassemble() {
  facts_.disassembled =
      disassemble_answers(facts_.where, image_, listings(), *options_.disassemble);
}

// The image with each program's listing, as --where finds them, for the
// ELF file.

void info_run::draw_picture() {
  if (over_extracted(options_.svg)) return;
  const pictured_run run{image_,       files_, against_image(), facts_.lanes, options_.chip_size,
                         options_.fill};
  if (auto unwritten = info::draw_picture(options_.svg, run)) say(std::move(*unwritten));
}

void info_run::print_listing() {
  errno = 0;  // for output_trouble
  const finding_source said{image_.records(), image_.walked.cut, found_};
  const listing printed{image_.start.address, image_.records(), found_, said, facts_};
  if (options_.json) {
    print_json(out_, printed);
  } else {
    text_printer(out_, options_.quiet).print(printed);
  }
}

// The one place the exit status is made: a verdict only where every byte
// it rests on was read, and every output written.
int info_run::status() {
  if (extract_ != nullptr && extract_->failed()) say(*extract_->failed());
  if (auto unwritten = output_trouble(out_)) say(std::move(*unwritten));
  bool troubled = false;
  for (const trouble& line : said_) {
    std::fputs(trouble_words(line).c_str(), err_);
    troubled = troubled || !line.notice();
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
  std::vector<written_file> written;
  if (const auto unwritten = write_pattern(options.make_pattern, chip, written)) {
    std::fputs(trouble_words(*unwritten).c_str(), err);
    return status_trouble;
  }
  errno = 0;  // for output_trouble
  if (options.json) {
    print_pattern_json(out, chip, written);
  } else {
    for (const written_file& file : written) {
      std::fprintf(out, info_msg::pattern_written, file.path.c_str(),
                   counted(info_msg::n_bytes, file.bytes).c_str());
    }
  }
  if (const auto unwritten = output_trouble(out)) {
    std::fputs(trouble_words(*unwritten).c_str(), err);
    return status_trouble;
  }
  return status_sound;
}

int run_diff(const info_options& options, std::FILE* out, std::FILE* err) {
  release_diff diff;
  if (const auto unread =
          diff_images(options.diff[0], options.diff[1], options.start_address, diff)) {
    std::fputs(trouble_words(*unread).c_str(), err);
    return status_trouble;
  }
  errno = 0;  // for output_trouble
  if (options.json) {
    print_diff_json(out, diff);
  } else {
    print_diff_text(out, diff, options.quiet);
  }
  if (const auto unwritten = output_trouble(out)) {
    std::fputs(trouble_words(*unwritten).c_str(), err);
    return status_trouble;
  }
  // As cmp: 0 the same bytes; 1 they differ, or either has a fault.
  return diff.same_bytes && !diff.any_fault() ? status_sound : status_faults;
}

}  // namespace brenlo::info
