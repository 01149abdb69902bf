// Opening the file a poster or a flight writes, with the words those
// commands use for a target that cannot be written.
#pragma once

#include <cerrno>
#include <string>

#include "host/atomic_output.h"

// False with `error` set ("OUT: is a directory", "cannot write OUT") when
// `path` cannot be written.
inline bool openToolOutput(host::AtomicOutput& output, const std::string& path, std::string& error) {
    if (output.open(path)) return true;
    error = output.errorNumber() == EISDIR ? path + ": is a directory" : "cannot write " + path;
    return false;
}
