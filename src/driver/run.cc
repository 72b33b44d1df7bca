#include "driver/run.h"

#include <cstdio>
#include <cstdlib>

#include "brenlo/messages.h"
#include "brenlo/run_settings.h"
#include "image/output_set.h"
#include "image/record_writer.h"
#include "input/expand.h"

namespace brenlo {

int exit_status(run_status status) { return status == run_status::finished ? 0 : 1; }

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

  constexpr int name_size = 20;
  char upr_name[name_size];
  char lwr_name[name_size];
  char abs_name[name_size];
  std::snprintf(upr_name, name_size, "ZK%s.UPR", settings.image_name);
  std::snprintf(lwr_name, name_size, "ZK%s.LWR", settings.image_name);
  std::snprintf(abs_name, name_size, "ZK%s.ABS", settings.image_name);

  output_set outputs;
  if (settings.split_output && !(outputs.open(output_file::upper_lane, upr_name) &&
                                 outputs.open(output_file::lower_lane, lwr_name))) {
    return run_status::output_failed;
  }
  if (!outputs.open(output_file::image, abs_name)) return run_status::output_failed;

  if (settings.verbose) std::printf("%s", msg::banner);
  record_writer writer(settings, outputs);
  argument_expander expander;
  for (int i = scanner.index; i < count; ++i) {
    if (!expander.expand(words[i], write_record, &writer)) return run_status::output_failed;
  }
  if (!outputs.close()) return run_status::output_failed;

  if (settings.verbose) {
    std::printf(msg::final_address, static_cast<unsigned long>(writer.image_address()));
  }
  return run_status::finished;
}

}  // namespace brenlo
