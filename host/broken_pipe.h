// A write into a pipe or FIFO whose reader has gone sends SIGPIPE, which ends
// the process by default, silently: the picture in hand would be lost and a
// temporary file left behind. With the signal ignored such a write fails with
// EPIPE and takes the caller's path for a failed write. Children started
// later get the default back where they are spawned (the print command).
#pragma once

namespace host {

void failWritesToClosedPipes();

}  // namespace host
