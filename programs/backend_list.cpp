/*
 * Holds the table of backends compiled into this build, one entry per VORNAX_HAVE_ macro, and
 * hands it out as a span. No backend exists until an entry's make is called; the lambdas capture
 * nothing, which lets them convert to that plain function pointer. Order matters where two entries
 * have no option, because the lookup takes the first.
 */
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

#ifdef VORNAX_HAVE_HEADLESS
// The entry's span refers to this array without copying it, so it needs static storage. --script
// is marked as an input, which keeps the log and printer off that file.
constexpr BackendOption kHeadlessOptions[] = {
    {"--script", "FILE", true, true, "--script needs a file name"},
    {"--clock", "YYYY-MM-DDTHH:MM:SS.hh", false, false, "--clock needs a time of the form YYYY-MM-DDTHH:MM:SS.hh"},
};
#endif

// Each backend is built where its library is (cmake/Layers.cmake, vornax_backend).
const BackendEntry kBackends[] = {
#ifdef VORNAX_HAVE_HEADLESS
    // --headless: the display in memory, input from the script.
    {"--headless",
     "  --headless       no window: the display is kept in memory, input comes from --script\n"
     "  --script FILE    the input script of a headless run\n"
     "  --clock TIME     start of the headless run's virtual clock (default: the local time)\n",
     kHeadlessOptions,
     [](const LaunchOptions& o, const std::string&, std::string& error) {
         // Without --clock the second value is an empty string.
         return pc::makeHeadlessBackend(pc::HeadlessOptions{o.backendValue("--script"), o.backendValue("--clock")},
                                        error);
     },
     false, true},
#endif
#ifdef VORNAX_HAVE_WEB
    // The page's canvas, keys, pointer and speaker.
    {nullptr,
     "",
     {},
     [](const LaunchOptions&, const std::string&, std::string&) { return pc::web::makeWebBackend(); },
     true,
     false},
#endif
#ifdef VORNAX_HAVE_SDL
    // Otherwise a window.
    {nullptr,
     "",
     {},
     [](const LaunchOptions&, const std::string& title, std::string& error) {
         return pc::makeSdlBackend(title, error);
     },
     true,
     false},
#endif
};

}  // namespace

std::span<const BackendEntry> backendList() { return kBackends; }
