// STUB: replaced by the SDL2 backend.
#include "shell/platform/sdl/sdl_backend.h"

namespace pc {
std::unique_ptr<Backend> makeSdlBackend(const std::string&, std::string& error) {
    error = "no SDL backend yet";
    return nullptr;
}
}  // namespace pc
