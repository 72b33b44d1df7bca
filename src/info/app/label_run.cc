/*
 * Runs --checksum: the --releases images are read whole, find_checksum checks their chips against
 * the label's value, and the answer is printed as JSON or text; finding no match counts as a
 * fault.
 */
#include "app/label_run.h"

#include <cerrno>
#include <optional>

#include "app/app_messages.h"
#include "checks/label_checksum.h"
#include "checks/releases.h"
#include "report/checksum_printer.h"
#include "walk/fill_in.h"
#include "walk/image_inputs.h"

namespace brenlo::info {

run_end find_label(const info_options& o, std::FILE* out) {
  run_end end;
  input_set read;
  release_set releases;
  const std::optional<trouble> unread = read_inputs({}, o.releases, std::nullopt, o.fill, read);
  // A failed read of the inputs stops the run before the releases are read, and whichever trouble
  // came first is the run's only line.
  if (auto t = unread ? unread : read_releases(o.releases, o.fill, read, releases)) {
    end.said.push_back(std::move(*t));
    return end;
  }
  const checksum_answer answer = find_checksum(*o.checksum, releases.images, o.chip_size);
  errno = 0;  // for the check of standard output
  (o.json ? print_checksum_json : print_checksum_text)(out, answer);
  end.faults = answer.found.empty();
  return end;
}

std::string not_for_checksum(const char* option) {
  return fill_in(info_msg::not_for_checksum, option);
}

}  // namespace brenlo::info
