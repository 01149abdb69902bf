/*
 * Edits only the spawn attributes; the calling process keeps ignoring the signals.
 */
#include "host/child_signals.h"

#include <csignal>

namespace host {

bool giveChildDefaultSignals(posix_spawnattr_t& attributes) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    short flags = 0;
    if (posix_spawnattr_getflags(&attributes, &flags) != 0) return false;
    // The set counts only with POSIX_SPAWN_SETSIGDEF, added to the caller's flags; a default set
    // stored earlier is replaced.
    return posix_spawnattr_setsigdefault(&attributes, &defaults) == 0 &&
           posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF)) == 0;
}

}  // namespace host
