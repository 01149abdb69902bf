// Threads kept for the whole run of the program and lent for jobs that run
// as long as something needs them (the PNG encoder's workers, one picture
// long): no picture pays for starting threads and for ending them, which on
// many cores costs milliseconds (each end returns a stack, interrupting every
// core the program ran on). The idle threads wait to the program's end.
#pragma once

#include <functional>

namespace host {

// Runs `job` on an idle shared thread, starting one when none is; false when
// the system refuses a thread. The job must end for its thread to serve
// again.
bool runOnSharedThread(std::function<void()> job);

}  // namespace host
