/*
 * Changes the signal's disposition for the whole process, all threads included.
 */
#include "host/broken_pipe.h"

#include <csignal>

namespace host {

void failWritesToClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace host
