// A write past the process's file-size limit (ulimit -f) sends SIGXFSZ, which
// ends the process by default: the picture in hand would be lost and a
// temporary file left behind. With the signal ignored such a write fails with
// EFBIG and takes the caller's path for a failed write. Children started
// later get the default back where they are spawned (host/child_signals.h).
#pragma once

namespace host {

void failWritesPastFileSizeLimit();

}  // namespace host
