/*
 * Loops over write(), advancing by what each call accepted, until all bytes are taken.
 */
#include "host/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace host {

bool writeAll(int fd, const void* bytes, std::size_t count) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, next + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 also counts as failure, since retrying without progress might never end.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace host
