#include "driver/run.h"

int main(int argc, char* argv[]) { return brenlo::exit_status(brenlo::run(argc, argv)); }
