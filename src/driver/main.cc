#include "driver/run.h"
#include "platform/dir_search.h"

int main(int argc, char* argv[]) {
  brenlo::guard_standard_streams();
  return brenlo::exit_status(brenlo::run(argc, argv));
}
