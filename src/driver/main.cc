#include "driver/run.h"

int main(int argc, char* argv[]) { return brenlo::run(argc, argv); }
