#include "programs/backend_list.h"

#ifdef VORNAX_HAVE_HEADLESS
#include "pc/backends/headless/headless_backend.h"
#endif
#ifdef VORNAX_HAVE_WEB
#include "pc/backends/web/web_backend.h"
#endif
#ifdef VORNAX_HAVE_SDL
#include "pc/backends/sdl/sdl_backend.h"
#endif

namespace {

const BackendEntry kBackends[] = {
#ifdef VORNAX_HAVE_HEADLESS
    // --headless: the display in memory, input from the script.
    {[](const LaunchOptions& o) { return o.headless; },
     [](const LaunchOptions& o, const std::string&, std::string& error) {
         return pc::makeHeadlessBackend(pc::HeadlessOptions{o.script, o.clock}, error);
     },
     false},
#endif
#ifdef VORNAX_HAVE_WEB  // the web edition's only backend
    // The page's canvas, keys, pointer and speaker.
    {[](const LaunchOptions& o) { return !o.headless; },
     [](const LaunchOptions&, const std::string&, std::string&) { return pc::web::makeWebBackend(); }, true},
#endif
#ifdef VORNAX_HAVE_SDL  // built only where SDL2 is
    // Otherwise a window.
    {[](const LaunchOptions& o) { return !o.headless; },
     [](const LaunchOptions&, const std::string& title, std::string& error) {
         return pc::makeSdlBackend(title, error);
     },
     true},
#endif
};

}  // namespace

std::span<const BackendEntry> backendList() { return kBackends; }
