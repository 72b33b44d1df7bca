#include "driver/run.h"

#include <cstdio>
#include <cstdlib>

#include "brenlo/messages.h"
#include "brenlo/run_settings.h"
#include "driver/options.h"
#include "image/output_set.h"
#include "image/record_writer.h"
#include "input/expand.h"

namespace brenlo {

void scan_options(int count, char* words[], run_settings& settings) {
  for (;;) {
    switch (next_option(count, words, option_letters)) {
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
        settings.start_address = read_hex_address(option_arg);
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

int run(int count, char* words[]) {
  run_settings settings;
  settings.time_limit = read_time_limit(std::getenv("SOURCE_DATE_EPOCH"));
  scan_options(count, words, settings);

  constexpr int name_size = 20;
  char upr_name[name_size];
  char lwr_name[name_size];
  char abs_name[name_size];
  std::snprintf(upr_name, name_size, "ZK%s.UPR", settings.image_name);
  std::snprintf(lwr_name, name_size, "ZK%s.LWR", settings.image_name);
  std::snprintf(abs_name, name_size, "ZK%s.ABS", settings.image_name);

  if (settings.split_output) {
    open_output(outputs.upr_file, upr_name);
    open_output(outputs.lwr_file, lwr_name);
  }
  open_output(outputs.abs_file, abs_name);

  if (settings.verbose) std::printf("%s", msg::banner);
  record_writer writer = start_image(settings);
  for (int i = option_index; i < count; ++i) expand_argument(words[i], write_record, &writer);
  close_outputs();

  if (settings.verbose) {
    std::printf(msg::final_address, static_cast<unsigned long>(writer.image_address));
  }
  return 0;
}

}  // namespace brenlo
