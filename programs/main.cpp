// vorn16 and vorn32: one source, compiled once for each build. The build
// (its kernels and title) comes from the compile definition VORNAX_PROGRAM_BUILD.
#include "compute/kernels.h"
#include "programs/launcher.h"

#ifndef VORNAX_PROGRAM_BUILD
#error "VORNAX_PROGRAM_BUILD names the build, e.g. kernels16::build"
#endif

int main(int argc, char** argv) { return launchProgram(argc, argv, VORNAX_PROGRAM_BUILD); }
