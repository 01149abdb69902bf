#include "compute/kernels.h"
#include "shell/platform/launcher.h"

int main(int argc, char** argv) { return launchProgram(argc, argv, kernels32::build); }
