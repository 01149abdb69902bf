#include "host/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

bool flushStandardOutput(std::string& reason) {
    errno = 0;
    // The stream keeps what a failed automatic flush could not write and
    // tries it again here, so that errno tells why.
    if (std::fflush(stdout) != 0) {
        reason = std::strerror(errno != 0 ? errno : EIO);
        return false;
    }
    if (std::ferror(stdout)) {
        reason = std::strerror(EIO);
        return false;
    }
    return true;
}

}  // namespace host
