#include "driver/run.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "brenlo/messages.h"
#include "brenlo/path_names.h"
#include "brenlo/run_settings.h"
#include "image/output_set.h"
#include "image/record_writer.h"
#include "input/expand.h"
#include "platform/file_kind.h"

namespace brenlo {

namespace {

// An output that is, under another name, a file an argument names would be
// emptied before it is read: each is said, and false, before any output is
// opened. So too, said as one that cannot be opened, an output that may be
// there but cannot be told.
bool outputs_clear_of_inputs(const run_settings& settings, const record_writer& writer) {
  bool clear = true;
  for (const image_part part :
       {image_part::upper_lane, image_part::lower_lane, image_part::image}) {
    if (part != image_part::image && !settings.split_output) continue;
    const std::string name = output_name(settings.image_name, part);
    const file_identity file = identify_path(name.c_str());
    if (!file.known && !file.absent) {
      std::printf("%s", msg::output_open_failed);
      return false;
    }
    const std::string* input = writer.input_behind(name.c_str(), file);
    if (input != nullptr) {
      std::printf(msg::output_is_input, name.c_str(), input->c_str());
      clear = false;
    }
  }
  return clear;
}

}  // namespace

int exit_status(run_status status) {
  switch (status) {
    case run_status::finished:
      return 0;
    case run_status::output_failed:
      return 1;
    case run_status::trouble_said:
      return 2;
  }
  return 1;
}

void scan_options(option_scanner& scanner, int count, char* words[], run_settings& settings) {
  for (;;) {
    switch (scanner.next(count, words, option_letters)) {
      case 'r':
      case 'R':
        settings.relocate = false;
        break;
      case 's':
      case 'S':
        settings.split_output = true;
        break;
      case 'v':
      case 'V':
        settings.verbose = true;
        break;
      case 'e':
      case 'E':
        settings.fail_on_refusal = true;
        break;
      case 'f':
      case 'F':
        settings.start_address = read_hex_address(scanner.arg);
        settings.image_name = "FLASH";
        break;
      case 'h':
      case '?':
        std::printf("%s", msg::usage);
        break;
      default:
        return;
    }
  }
}

run_status run(int count, char* words[]) {
  run_settings settings;
  settings.time_limit = read_time_limit(std::getenv("SOURCE_DATE_EPOCH"));
  option_scanner scanner;
  scan_options(scanner, count, words, settings);

  output_set outputs;
  record_writer writer(settings, outputs);
  // Every file the arguments name is known before any output is opened,
  // so that no output empties one before it is read and no listing is
  // written over one that a later argument packs.
  argument_expander look_ahead(argument_expander::refusals::unsaid);
  for (int i = scanner.index; i < count; ++i) look_ahead.expand(words[i], expect_input, &writer);
  if (!outputs_clear_of_inputs(settings, writer)) return run_status::output_failed;

  const auto open = [&](output_file which, image_part part) {
    return outputs.open(which, output_name(settings.image_name, part).c_str());
  };
  // An output that cannot be opened takes back those opened before it.
  if ((settings.split_output && !(open(output_file::upper_lane, image_part::upper_lane) &&
                                  open(output_file::lower_lane, image_part::lower_lane))) ||
      !open(output_file::image, image_part::image)) {
    outputs.discard();
    return run_status::output_failed;
  }

  if (settings.verbose) std::printf("%s", msg::banner);
  argument_expander expander;
  std::uint64_t packed_nothing = 0;
  for (int i = scanner.index; i < count; ++i) {
    const std::uint64_t records = writer.records();
    const std::uint64_t said = writer.refused() + expander.refused();
    if (!expander.expand(words[i], write_record, &writer)) {
      outputs.discard();
      return run_status::output_failed;
    }
    // -e: an argument that packed nothing and was not refused aloud (a
    // pattern that matched nothing, or only "." and ".." or the run's own
    // outputs) is said, so that a build that left it out fails.
    if (settings.fail_on_refusal && writer.records() == records &&
        writer.refused() + expander.refused() == said) {
      std::printf(msg::input_open_failed, words[i]);
      ++packed_nothing;
    }
  }
  // -e: no operand at all (a build script's list left empty) packs an
  // empty image, which no device can boot from.
  if (settings.fail_on_refusal && scanner.index >= count) {
    std::printf("%s", msg::no_operands);
    ++packed_nothing;
  }
  if (!outputs.close()) {
    outputs.discard();
    return run_status::output_failed;
  }

  if (settings.verbose) {
    std::printf(msg::final_address, static_cast<unsigned long>(writer.image_address()));
  }
  // -e: a build that met an option error, warned of a program or left a
  // file out fails, once everything is written as without -e. The options
  // are all scanned before this, so -e counts wherever it stands among them.
  if (settings.fail_on_refusal &&
      (scanner.errors > 0 || writer.refused() + expander.refused() + packed_nothing > 0)) {
    return run_status::trouble_said;
  }
  return run_status::finished;
}

}  // namespace brenlo
