// Opening the file a tool writes, and the words the tools use for a target
// that cannot be written.
#pragma once

#include <cerrno>
#include <string>

#include "host/atomic_output.h"

// "cannot write OUT", and ": REASON" when there is one (the system's words).
inline std::string cannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write " + path + (reason.empty() ? "" : ": " + reason);
}

// False with `error` set ("OUT: is a directory", "cannot write OUT: REASON")
// when `path` cannot be written.
inline bool openToolOutput(host::AtomicOutput& output, const std::string& path, std::string& error) {
    if (output.open(path)) return true;
    error = output.errorNumber() == EISDIR ? path + ": is a directory" : cannotWrite(path, output.error());
    return false;
}
