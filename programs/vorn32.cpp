/*
 * Hands the command line and kernels32::build to launchProgram and returns its result as the exit
 * code.
 */
#include "compute/kernels.h"
#include "programs/launcher.h"
#ifdef VORNAX_HAVE_SDL
#include "pc/backends/sdl/sdl_backend.h"
#endif

int main(int argc, char** argv) {
#ifdef VORNAX_HAVE_SDL
    return launchProgram(argc, argv, kernels32::build, &pc::makeSdlBackend);
#else
    return launchProgram(argc, argv, kernels32::build, nullptr);
#endif
}
