// Standard output is an output like any other: what a command prints there
// (a report, a summary, its version) is checked once it is all written, so
// that a full disk or a closed pipe is an error and never a silent success.
#pragma once

#include <string>

namespace host {

// Flushes stdout; false with the system's reason when any of it could not
// be written (also by an earlier automatic flush).
bool flushStandardOutput(std::string& reason);

}  // namespace host
