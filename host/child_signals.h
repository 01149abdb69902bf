// The signals the programs ignore for themselves (SIGPIPE, host/broken_pipe.h;
// SIGXFSZ, host/file_size_limit.h) stay ignored across exec: a child such as
// ffmpeg or a print command would inherit that. It gets their default back
// where it is spawned, as a child of any other program has them.
#pragma once

#include <spawn.h>

namespace host {

// Sets `attributes` (initialised by the caller) to give the child the
// default action of those signals. False when the system refuses.
bool giveChildDefaultSignals(posix_spawnattr_t& attributes);

}  // namespace host
