#include "app/info_run.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/app_messages.h"
#include "app/label_run.h"
#include "app/trouble_words.h"
#include "checks/address_check.h"
#include "checks/against.h"
#include "checks/burned_over.h"
#include "checks/chip_size.h"
#include "checks/lane_check.h"
#include "checks/releases.h"
#include "checks/test_pattern.h"
#include "diagnosis/chip_diagnosis.h"
#include "export/exporter.h"
#include "extract/extractor.h"
#include "platform/whole_output.h"
#include "report/diff_printer.h"
#include "report/json_printer.h"
#include "report/summary.h"
#include "report/svg_picture.h"
#include "report/text_printer.h"
#include "walk/fill_in.h"
#include "walk/findings.h"
#include "walk/image_inputs.h"
#include "walk/record_walk.h"
#include "walk/run_files.h"
#include "walk/walk_messages.h"
#include "where/answer_disassembly.h"
#include "where/answer_where.h"
#include "where/stack_trace.h"
#include "where/sym_files.h"
#include "where/where_in.h"

namespace brenlo::info {

namespace {

// Everything a listing reads before the walk, each file whole and once.
struct listing_inputs {
  image_inputs inputs;
  input_set read;                          // every input read, so that none is read twice
  std::vector<std::string> against_paths;  // --against's words expanded
  std::optional<against_check> against;
  run_files files;                    // every file read and written
  std::vector<std::string> where_in;  // the texts of --where-in, read whole
  stack_dump stack;
  std::optional<sym_finder> symbols;
  release_set releases;
  std::unique_ptr<extractor> extract;
  read_combination combined;  // the chips whose reads are combined as their part's cells read
};

// The outputs a listing writes besides -x's files.
std::vector<std::string> outputs_of(const info_options& o) {
  std::vector<std::string> outputs;
  if (o.export_to) outputs = export_paths(*o.export_to);
  if (!o.svg.empty()) outputs.push_back(o.svg);
  return outputs;
}

// Every input and output is checked before anything is printed: the
// outputs against every file the run reads, the inputs, the texts and
// listings --where reads, the --against files, the releases, the -x
// folder. The first trouble ends the run.
std::optional<trouble> read_before_walk(const info_options& o, listing_inputs& in) {
  if (auto t = expand_sources(o.against, in.against_paths)) return t;
  const input_paths paths{o.inputs, o.upper, o.lower};
  if (auto t = sort_inputs(paths, !o.releases.empty(), o.needs_image(), in.inputs)) return t;
  std::vector<std::string> texts = o.where_in;  // the texts read: --where-in's, --stack's
  if (o.stack) texts.push_back(*o.stack);
  const run_reads reads{{&o.inputs, &o.upper, &o.lower, &texts, &in.against_paths},
                        o.releases,
                        o.symbols,
                        o.reads_listings() ? std::optional(in.inputs.folder()) : std::nullopt};
  if (auto t = in.files.check_outputs(reads, outputs_of(o), !o.extract_folder.empty())) return t;
  std::vector<std::string> also = texts;
  also.insert(also.end(), o.releases.begin(), o.releases.end());
  image_inputs* const sets[] = {&in.inputs};
  if (auto t = read_inputs(sets, also, o.chip_size, o.fill, in.read)) return t;
  in.combined = combine_reads(in.inputs, o.chip_kind == part_kind::uv_eprom);
  if (auto t = read_where_in(o.where_in, in.read, in.where_in)) return t;
  if (o.stack) {
    if (auto t = read_stack_dump(*o.stack, o.frame, in.read, in.stack)) return t;
  }
  if (o.reads_listings()) {
    if (auto t = given_listings(o.symbols, in.inputs.folder(), in.symbols)) return t;
  }
  if (!o.against.empty()) {
    if (auto t = in.against.emplace().open(in.against_paths, in.read)) return t;
  }
  if (auto t = read_releases(o.releases, o.fill, in.read, in.releases)) return t;
  if (o.extract_folder.empty()) return std::nullopt;
  in.extract = std::make_unique<extractor>(o.extract_folder, o.force, in.files);
  return in.extract->prepare();
}

// The listing: each step a function of what the steps before it made; a
// record's faults are printed before it in the order the checks make them.
run_end list_inputs(const info_options& o, std::FILE* out) {
  run_end end;
  listing_inputs in;
  if (auto refused = read_before_walk(o, in)) {
    end.said.push_back(std::move(*refused));
    return end;
  }
  // The image: the image file's bytes, the test pattern the lanes alone
  // hold, or the lanes merged (the other way round, where only that walks
  // sound: the chips swapped).
  findings found;
  const std::optional<held_pattern> pattern = pattern_held(in.inputs, o.chip_size);
  const std::uint64_t pattern_chip = pattern ? pattern->chip_bytes : 0;
  made_image walked;
  std::span<const unsigned char> instead;
  if (pattern) instead = pattern->image;
  make_image(in.inputs, instead, o.fill, true, walked, found);
  if (walked.made) {
    walked.start = decide_start(walked.records(), o.start_address, walked.from_file);
  }
  const bool verified = in.inputs.image != nullptr || pattern;
  summary facts = summary_of(walked, in.inputs, verified, pattern_chip, o.with_sums());

  check_addresses(walked.records(), walked.start, found);
  const bool differ = check_read_chips(walked, in.inputs, walked.rest, verified, o.fill, found);
  if (in.against) in.against->check(walked, found);
  if (in.extract) in.extract->extract(walked, found);
  if (walked.made) check_some_record(walked.totals(), found);
  if (o.chip_size) facts.chip = check_chip_size(*o.chip_size, walked, in.inputs, found);
  // The test pattern names its part too.
  const chips_read chips{in.inputs,   verified, differ, o.fill, o.chip_size.value_or(pattern_chip),
                         &in.combined};
  facts.lanes = diagnose_chips(chips, walked, found);
  if (facts.lanes) name_burned_over(walked, in.inputs, in.releases.images, o.fill, *facts.lanes);
  facts.combined = in.combined;
  if (!in.releases.empty()) {
    const release_chips given =
        release_chips_of(in.inputs, walked.swapped, o.chip_size, o.fill, o.with_sums());
    facts.releases = identify_releases(in.releases.images, given, found);
    for (const auto& file : in.releases.files) say_read_as_binary(*file, found);
  }

  // The programs' listings, found once, by the first step that needs them.
  std::optional<image_listings> listings;
  const auto listed = [&]() -> const image_listings& {
    if (!listings) {
      listings = find_listings(walked.records(), *in.symbols);
      add_trouble(end.said, listings->fault);
    }
    return *listings;
  };
  std::optional<where_in_answers> where_in;
  std::optional<answer_disassembler> disassembler;
  if (o.asks_where()) {
    facts.symbols_missing = listed().missing;
    facts.symbols_unfit = listed().unfit_ones;
    facts.symbols_unused = in.symbols->unused();
    where_result answered = answer_where(o.where, walked, listed());
    end.said.insert(end.said.end(), answered.said.begin(), answered.said.end());
    facts.where = std::move(answered.where);
    // The texts are answered as they are printed.
    if (!in.where_in.empty()) {
      facts.where_in =
          &where_in.emplace(in.where_in, walked.start.address, walked.records(), listed());
    }
    if (o.disassemble) {
      facts.disassembled =
          disassemble_answers(facts.where, disassembler.emplace(walked, listed(), *o.disassemble));
      add_trouble(end.said, disassembler->unavailable());
      if (facts.where_in != nullptr) facts.where_in->disassemble_with(*disassembler);
    }
    if (o.stack) {
      facts.stack = trace_stack(*o.stack, in.stack, o.frame, walked, listed());
      add_trouble(end.said, facts.stack->unavailable);
      if (facts.stack->unavailable) facts.stack.reset();
    }
  }
  // No output is written over a file -x wrote.
  const auto over_extracted = [&](const std::vector<std::string>& outputs) {
    return in.extract ? in.extract->refuse_over(outputs, walked.records()) : std::nullopt;
  };
  if (o.export_to) {
    auto refused = over_extracted(export_paths(*o.export_to));
    add_trouble(end.said, refused
                              ? refused
                              : export_sound_image(*o.export_to, walked, in.inputs, found, listed));
  }
  if (!o.svg.empty()) {
    auto refused = over_extracted({o.svg});
    const pictured_run pictured{walked, in.inputs, verified, facts.lanes, o.chip_size, o.fill};
    add_trouble(end.said, refused ? refused : draw_picture(o.svg, pictured));
  }

  errno = 0;  // for the check of standard output
  const finding_source said{walked.records(), walked.walked.cut, found};
  const listing printed{walked.start.address, walked.records(), found, said, facts};
  if (o.json) {
    print_json(out, printed);
  } else {
    text_printer(out, o.quiet).print(printed);
  }
  if (in.extract) add_trouble(end.said, in.extract->failed());
  end.faults = found.any_fault();
  return end;
}

// --make-pattern DIR: the test pattern for chips of --chip's size, as its
// image and two lanes.
run_end make_pattern(const info_options& o, std::FILE* out) {
  run_end end;
  std::vector<written_file> written;
  if (auto unwritten = write_pattern(o.make_pattern, *o.chip_size, written)) {
    end.said.push_back(std::move(*unwritten));
    return end;
  }
  errno = 0;  // for the check of standard output
  if (o.json) {
    print_pattern_json(out, *o.chip_size, written);
  } else {
    print_pattern_text(out, written);
  }
  return end;
}

// --diff OLD NEW: as cmp, a fault where they hold other bytes, or where
// either has a fault.
run_end diff(const info_options& o, std::FILE* out) {
  run_end end;
  release_diff diff;
  if (auto unread = diff_images(o.diff[0], o.diff[1], o.start_address, diff)) {
    end.said.push_back(std::move(*unread));
    return end;
  }
  errno = 0;  // for the check of standard output
  if (o.json) {
    print_diff_json(out, diff);
  } else {
    print_diff_text(out, diff, o.quiet);
  }
  end.faults = !diff.same_bytes || diff.any_fault();
  return end;
}

// The words each mode refuses another option in, its pattern named where
// it is filled in, so that the compiler checks it.
std::string not_for_make_pattern(const char* option) {
  return fill_in(info_msg::not_for_make_pattern, option);
}
std::string not_for_diff(const char* option) { return fill_in(info_msg::not_for_diff, option); }

}  // namespace

const std::vector<run_mode>& run_modes() {
  static const std::vector<run_mode> modes = {
      {nullptr, {}, nullptr, list_inputs},
      // --force, --disassemble and --lanes need an option the mode refuses:
      // their need says so.
      {"--make-pattern",
       {"--chip", "--json", "--quiet", "--force", "--disassemble", "--lanes"},
       not_for_make_pattern,
       make_pattern},
      {"--diff",
       {"FILE", "--upper", "--lower", "--address", "--json", "--quiet", "--disassemble", "--lanes"},
       not_for_diff,
       diff},
      {"--checksum",
       {"--releases", "--chip", "--json", "--quiet", "--force", "--disassemble", "--lanes"},
       not_for_checksum,
       find_label},
  };
  return modes;
}

// The one place the exit status is made: a verdict only where every byte
// it rests on was read, and every output written.
int run_in_mode(const run_mode& mode, const info_options& options, std::FILE* out, std::FILE* err) {
  run_end end = mode.run(options, out);
  // Why everything printed did not reach standard output, if it did not:
  // errno was cleared before the printing, so that what it holds now is
  // the failed write's.
  if (std::fflush(out) != 0 || std::ferror(out) != 0) {
    end.said.emplace_back(trouble_kind::cannot_write, info_msg::standard_output,
                          std::strerror(write_error(out)));
  }
  bool troubled = false;
  for (const trouble& line : end.said) {
    std::fputs(trouble_words(line).c_str(), err);
    troubled = troubled || !line.notice();
  }
  if (troubled) return status_trouble;
  return end.faults ? status_faults : status_sound;
}

}  // namespace brenlo::info
