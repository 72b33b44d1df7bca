#include "driver/run.h"
#include "platform/output_file.h"
#include "platform/standard_streams.h"

int main(int argc, char* argv[]) {
  // brenlo has always run on without its messages: so it still does.
  (void)brenlo::guard_standard_streams();
  brenlo::fail_writes_beyond_size_limit();
  return brenlo::exit_status(brenlo::run(argc, argv));
}
