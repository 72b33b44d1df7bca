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
  return !options.where_order.empty() || !options.where_in.empty() || options.export_to ||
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
  // The addresses of -w, then those of each --where-in text in the order
  // met.
  std::vector<std::uint32_t> asked() const;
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
  void place_where_in(std::size_t first);
  void export_image_bytes();
  elf_image elf_of_image();
  // A program's listing as --where finds it (none for a file, or one not
  // found or unfit), looked for once for each record.
  const symbol_table* listing_of(const record_info& record);
  std::unordered_map<std::uint64_t, std::shared_ptr<const symbol_table>> listings_;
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
  std::vector<given_sym_file> given_listings_;
  std::vector<std::string> listing_folders_;
  std::unique_ptr<sym_finder> symbols_;
  // The texts of --where-in and the addresses met in each, in order.
  std::vector<std::string> where_in_texts_;
  std::vector<std::vector<text_address>> where_in_addresses_;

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

// Each text of --where-in read whole, once; its lines are printed from
// these bytes with their answers.
bool info_run::read_where_in() {
  for (const std::string& path : options_.where_in) {
    input_file text(path);
    if (!text.open(&read_)) {
      say(trouble(trouble_kind::cannot_read, path, text.reason()));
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
    if (auto unread = read_sym_file(path, *table)) {
      say(std::move(*unread));
      return false;
    }
    given_listings_.push_back({path, std::move(table)});
  }
  listing_folders_.push_back(files_.folder());
  symbols_ = std::make_unique<sym_finder>(given_listings_, listing_folders_);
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
  const auto wrote = [this](const std::string& name) {
    return extract_ != nullptr && extract_->wrote(image_.records(), name);
  };
  if (!run_files_.extracted_at(output, wrote)) return false;
  say(trouble(trouble_kind::output_extracted, output));
  return true;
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

void info_run::look_up() {
  const std::vector<std::uint32_t> addresses = asked();
  address_lookup lookup(addresses, image_.start.address, *symbols_, options_.where_symbols);
  lookup.look_up(image_.records());
  if (const auto& fault = symbols_->fault()) say(*fault);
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
      say(trouble(trouble_kind::symbol_passes_end, query.word));
    } else if (found.empty()) {
      if (query.program.empty() || !lookup.query_program_listed(q)) {
        say(trouble(trouble_kind::no_such_symbol, query.word, {}, {}, query.name));
      } else {
        say(trouble(trouble_kind::program_lacks_symbol, query.word, {}, query.program, query.name));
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
    say(trouble(trouble_kind::not_exported, paths.front()));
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
    facts.lane_names[0] = base_name(files_.lane_files[0].c_str());
    facts.lane_names[1] = base_name(files_.lane_files[1].c_str());
  }
  auto failed = request.elf ? export_elf(request.path, facts, elf_of_image())
                            : export_image(request, facts, image_.bytes);
  if (failed) say(std::move(*failed));
}

// Each answer's address in a program's text: the instructions around it,
// decoded from the nearest symbol below it.
void info_run::disassemble() {
  const where_answers& where = facts_.where;
  const record_list& records = image_.records();
  m68k_decoder decoder;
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
  if (const auto& fault = symbols_->fault()) say(*fault);
  return elf;
}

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
