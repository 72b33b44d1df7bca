#include "image/output_set.h"

#include <cstdlib>

#include "brenlo/messages.h"
#include "platform/dir_search.h"

namespace brenlo {

output_set outputs;

namespace {

// Identities of the open outputs, so that `brenlo *` run in the output
// folder never packs a half-written image into itself.
constexpr int max_outputs = 3;
file_identity open_identities[max_outputs];
int open_count = 0;

void close_output(std::FILE*& stream) {
  if (stream == nullptr) return;
  const int result = std::fclose(stream);
  stream = nullptr;
  if (result != 0) abandon_run_on_write_failure();
}

}  // namespace

void open_output(std::FILE*& stream, const char* name) {
  stream = std::fopen(name, "wb");
  if (stream == nullptr) {
    std::printf("%s", msg::output_open_failed);
    std::exit(1);
  }
  if (open_count < max_outputs) open_identities[open_count++] = identify_stream(stream);
}

void write_output(std::FILE* stream, const unsigned char* bytes, std::size_t count) {
  if (std::fwrite(bytes, 1, count, stream) != count) abandon_run_on_write_failure();
}

void close_outputs() {
  open_count = 0;
  close_output(outputs.abs_file);
  close_output(outputs.upr_file);
  close_output(outputs.lwr_file);
}

bool is_open_output(const char* path) {
  if (open_count == 0) return false;
  const file_identity candidate = identify_path(path);
  for (int i = 0; i < open_count; ++i) {
    if (same_file(candidate, open_identities[i])) return true;
  }
  return false;
}

void abandon_run_on_write_failure() {
  std::printf("%s", msg::output_write_failed);
  std::exit(1);
}

}  // namespace brenlo
